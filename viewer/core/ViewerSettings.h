// The viewer's settings file, Tablivo.ini beside the executable: its nine keys in one table,
// and the places rule beside them, read at start, written only by the settings window's save,
// whose values then take effect; and the hall screen's own key, which the hall reads and writes.
#pragma once

#include "SettingsTable.h"

#include <QString>
#include <array>
#include <climits>

// The light blue the windows are designed in (red 166, green 202, blue 240), and the colour
// the settings give them until the operator chooses another.
constexpr qint32 DesignColor = 15780518;

struct ViewerSettings {
    qint32 ComAmount;
    QString NameTournament;
    QString Complementary;
    QString Link;
    qint32 FormColor;
    qint32 AmountQ;
    bool SortedOnPoints;
    bool VisualSorted;
    qint32 NumFirstQ;
    // The table's places by the total, then the ranking's two keys, as the hall screen orders
    // the teams; off, the designed ranking by the tour.
    bool PlacesByTotal;
    // How many places are prizes (0 for none): a tie across the last one is a shootout.
    qint32 PrizePlaces;
    // What breaks a tie on the total: "keys", the ranking's two keys as the hall has them, or
    // "none", every team equal on the total sharing the place.
    QString TieBreak;
    bool TieBreakByKeys() const { return TieBreak.compare(u"none", Qt::CaseInsensitive) != 0; }
    // The port of the standings' server for the players' phones ("Итоги на телефоны").
    qint32 WebPort;

    // Every key at its default.
    ViewerSettings();

    static QString Path();
    // The file's values; a missing file, section or key, or a value that is no number, reads
    // as its default. Never fails.
    static ViewerSettings Read();
    static ViewerSettings Read(const IniFile& ini);
    // Writes the nine keys into section "Main", other lines kept, then each key beside them
    // where it is not at its default or the file has it already: a file saved with them at
    // their defaults lists the nine keys alone. Raises
    // EIniFileException naming the file when it cannot be written.
    void Write() const;
    // The values as reading them back from the file gives them: texts on one line, trimmed,
    // without enclosing quotes, in the file's code page.
    ViewerSettings AsStored() const;
};

inline constexpr std::array<SettingKey<ViewerSettings>, 9> ViewerSettingKeys{{
    {u"ComAmount", &ViewerSettings::ComAmount, 40, {}, 1, 255},
    {u"NameTournament", &ViewerSettings::NameTournament, 0, u"ERROR", 0, 25},
    {u"Complementary", &ViewerSettings::Complementary, 0, u"ERROR", 0, 40},
    {u"Link", &ViewerSettings::Link, 0, u"ERROR", 0, 30},
    {u"FormColor", &ViewerSettings::FormColor, DesignColor, {}, 0, 0xFFFFFF},
    {u"AmountQ", &ViewerSettings::AmountQ, 20, {}, 10, 24},
    {u"SortedOnPoints", &ViewerSettings::SortedOnPoints, 1, {}, 0, 1},
    {u"VisualSorted", &ViewerSettings::VisualSorted, 1, {}, 0, 1},
    {u"NumFirstQ", &ViewerSettings::NumFirstQ, 1, {}, INT_MIN, INT_MAX},
}};

// Keys beside the nine, read with them and written only where they are not at their defaults or
// are present.
inline constexpr std::array<SettingKey<ViewerSettings>, 4> ViewerExtraKeys{{
    {u"PlacesByTotal", &ViewerSettings::PlacesByTotal, 0, {}, 0, 1},
    {u"PrizePlaces", &ViewerSettings::PrizePlaces, 3, {}, 0, 255},
    {u"TieBreak", &ViewerSettings::TieBreak, 0, u"keys", 0, 4},
    {u"WebPort", &ViewerSettings::WebPort, 8080, {}, 1, 65535},
}};

// A key of either table by its field, for what the windows take from it (ranges, defaults).
template <class T>
consteval const SettingKey<ViewerSettings>& ViewerSettingKey(T ViewerSettings::*field) {
    // No get_if: the sanitizer build does not take a member's address as a constant.
    for (const SettingKey<ViewerSettings>& k : ViewerSettingKeys)
        if (std::holds_alternative<T ViewerSettings::*>(k.Field) &&
            std::get<T ViewerSettings::*>(k.Field) == field)
            return k;
    for (const SettingKey<ViewerSettings>& k : ViewerExtraKeys)
        if (std::holds_alternative<T ViewerSettings::*>(k.Field) &&
            std::get<T ViewerSettings::*>(k.Field) == field)
            return k;
    throw "not a key of the settings file";
}

// The hall screen's row height, as rows per screen height, chosen with Ctrl+plus and Ctrl+minus
// on the hall. Kept in section "Main" of the same file but apart from the nine keys, so that
// the settings window's save never writes back a value the hall has changed since.
struct HallSettings {
    qint32 HallRowsPerScreen;

    HallSettings();
    // The file's value, as ViewerSettings::Read reads its keys. Never fails.
    static HallSettings Read();
    // Writes this key alone, other lines kept. Raises EIniFileException naming the file.
    void Write() const;
};

inline constexpr std::array<SettingKey<HallSettings>, 1> HallSettingKeys{{
    {u"HallRowsPerScreen", &HallSettings::HallRowsPerScreen, 30, {}, 12, 30},
}};

// Whether the main window is maximized, written as that changes, so that the window comes back
// so at the next start, after a crash too. Apart from the nine keys, as the hall's key is.
struct WindowSettings {
    bool MainMaximized;

    WindowSettings();
    // The file's value, as ViewerSettings::Read reads its keys; the default for a file refused
    // unread. Never fails.
    static WindowSettings Read();
    // Writes this key alone, other lines kept. Raises EIniFileException naming the file.
    void Write() const;
};

inline constexpr std::array<SettingKey<WindowSettings>, 1> WindowSettingKeys{{
    {u"MainMaximized", &WindowSettings::MainMaximized, 0, {}, 0, 1},
}};
