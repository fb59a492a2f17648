// The converter's settings file, Plivex.ini beside the executable: the separator of the team
// lines, in a table of one key that both reading and writing go through.
#pragma once

#include "SettingsTable.h"

#include <QString>
#include <array>

struct ConverterSettings {
    bool Tabulate; // TAB between the fields of a team line; a space when false

    // Every key at its default.
    ConverterSettings();

    char Separator() const { return Tabulate ? '\t' : ' '; }

    static QString Path();
    // A missing file, section or key, an empty value or one that is no number reads as the
    // default; never fails.
    static ConverterSettings Read();
    // Writes the key into section "Main", other lines kept. Raises EIniFileException naming the
    // file when it cannot be written.
    void Write() const;

    // The settings in force for this run: read at start, changed by the settings window.
    static ConverterSettings& Current();
};

inline constexpr std::array<SettingKey<ConverterSettings>, 1> ConverterSettingKeys{{
    {u"Tabulate", &ConverterSettings::Tabulate, 1, {}, 0, 1},
}};
