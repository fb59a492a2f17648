// Reading and writing Tablivo.ini through its tables of keys.
#include "ViewerSettings.h"

#include "CodePage.h"
#include "Exception.h"
#include "ProgramFolder.h"

namespace {

const QString kSection = QStringLiteral("Main");

} // namespace

ViewerSettings::ViewerSettings() {
    SettingsTable::SetDefaults(ViewerSettingKeys, *this);
    SettingsTable::SetDefaults(ViewerExtraKeys, *this);
}

QString ViewerSettings::Path() {
    return ExeDir() + QStringLiteral("Tablivo.ini");
}

ViewerSettings ViewerSettings::Read() {
    return Read(IniFile(Path()));
}

ViewerSettings ViewerSettings::Read(const IniFile& ini) {
    ViewerSettings s;
    SettingsTable::Read(ini, kSection, ViewerSettingKeys, s);
    SettingsTable::Read(ini, kSection, ViewerExtraKeys, s);
    return s;
}

ViewerSettings ViewerSettings::AsStored() const {
    ViewerSettings s = *this;
    for (QString* text : {&s.NameTournament, &s.Complementary, &s.Link})
        *text = IniFile::CleanValue(CodePage::Decode(CodePage::Encode(IniFile::OneLine(*text))))
                    .toString();
    return s;
}

void ViewerSettings::Write() const {
    IniFile ini = IniFile::ForUpdate(Path());
    SettingsTable::Write(ini, kSection, ViewerSettingKeys, *this);
    // Left out while off and absent, so that such a file lists the nine keys as it always did.
    QStringView present;
    if (PlacesByTotal || ini.ReadValue(kSection, ViewerExtraKeys[0].Name, present))
        SettingsTable::Write(ini, kSection, ViewerExtraKeys, *this);
    ini.UpdateFile();
}

HallSettings::HallSettings() {
    SettingsTable::SetDefaults(HallSettingKeys, *this);
}

HallSettings HallSettings::Read() {
    HallSettings s;
    try {
        SettingsTable::Read(IniFile(ViewerSettings::Path()), kSection, HallSettingKeys, s);
    } catch (const EFileRefused&) {
        // The main window's reading of the same file has said so; the hall opens at its default.
    }
    return s;
}

void HallSettings::Write() const {
    IniFile ini = IniFile::ForUpdate(ViewerSettings::Path());
    SettingsTable::Write(ini, kSection, HallSettingKeys, *this);
    ini.UpdateFile();
}

WindowSettings::WindowSettings() {
    SettingsTable::SetDefaults(WindowSettingKeys, *this);
}

WindowSettings WindowSettings::Read() {
    WindowSettings s;
    try {
        SettingsTable::Read(IniFile(ViewerSettings::Path()), kSection, WindowSettingKeys, s);
    } catch (const EFileRefused&) {
        // The main window's reading of the same file has said so.
    }
    return s;
}

void WindowSettings::Write() const {
    IniFile ini = IniFile::ForUpdate(ViewerSettings::Path());
    SettingsTable::Write(ini, kSection, WindowSettingKeys, *this);
    ini.UpdateFile();
}
