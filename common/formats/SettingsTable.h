// A program's settings file as one table of keys: each key's name, its value's home in a plain
// struct, its default and the range the program writes, so that reading, writing and the
// defaults never drift apart.
#pragma once

#include "IniFile.h"

#include <QString>
#include <QStringView>
#include <array>
#include <variant>

template <class Values> struct SettingKey {
    QStringView Name;
    std::variant<qint32 Values::*, bool Values::*, QString Values::*> Field;
    qint32 Default = 0;      // integers and booleans (0 or 1)
    QStringView TextDefault; // texts
    // The values the program itself offers and writes (for a text, its length); a hand-edited
    // file may hold others, which the reader keeps for the program to fit where it uses them.
    qint32 Min = 0;
    qint32 Max = 0;
};

namespace SettingsTable {

// Every key at its default.
template <class Values, std::size_t N>
void SetDefaults(const std::array<SettingKey<Values>, N>& keys, Values& out) {
    for (const SettingKey<Values>& k : keys) {
        if (auto* i = std::get_if<qint32 Values::*>(&k.Field))
            out.*(*i) = k.Default;
        else if (auto* b = std::get_if<bool Values::*>(&k.Field))
            out.*(*b) = k.Default != 0;
        else
            out.*std::get<QString Values::*>(k.Field) = k.TextDefault.toString();
    }
}

// Every key of `section` by the INI reading rule; a key that is missing or no number reads as
// its default, a text present but empty as the empty text.
template <class Values, std::size_t N>
void Read(const IniFile& ini, QStringView section, const std::array<SettingKey<Values>, N>& keys,
          Values& out) {
    for (const SettingKey<Values>& k : keys) {
        if (auto* i = std::get_if<qint32 Values::*>(&k.Field))
            out.*(*i) = ini.ReadInteger(section, k.Name, k.Default);
        else if (auto* b = std::get_if<bool Values::*>(&k.Field))
            out.*(*b) = ini.ReadBool(section, k.Name, k.Default != 0);
        else
            out.*std::get<QString Values::*>(k.Field) =
                ini.ReadString(section, k.Name, k.TextDefault.toString());
    }
}

// One key into `section`.
template <class Values>
void WriteKey(IniFile& ini, QStringView section, const SettingKey<Values>& k, const Values& in) {
    if (auto* i = std::get_if<qint32 Values::*>(&k.Field))
        ini.WriteInteger(section, k.Name, in.*(*i));
    else if (auto* b = std::get_if<bool Values::*>(&k.Field))
        ini.WriteBool(section, k.Name, in.*(*b));
    else
        ini.WriteString(section, k.Name, in.*std::get<QString Values::*>(k.Field));
}

// True when `in` holds the key's default.
template <class Values> bool IsDefault(const SettingKey<Values>& k, const Values& in) {
    if (auto* i = std::get_if<qint32 Values::*>(&k.Field))
        return in.*(*i) == k.Default;
    if (auto* b = std::get_if<bool Values::*>(&k.Field))
        return in.*(*b) == (k.Default != 0);
    return in.*std::get<QString Values::*>(k.Field) == k.TextDefault;
}

// Every key into `section`, in the table's order (the order a fresh file lists them in).
template <class Values, std::size_t N>
void Write(IniFile& ini, QStringView section, const std::array<SettingKey<Values>, N>& keys,
           const Values& in) {
    for (const SettingKey<Values>& k : keys)
        WriteKey(ini, section, k, in);
}

} // namespace SettingsTable
