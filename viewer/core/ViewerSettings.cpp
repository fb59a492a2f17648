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
    // Left out while at their defaults and absent, so that such a file lists the nine keys as it
    // always did.
    for (const SettingKey<ViewerSettings>& k : ViewerExtraKeys) {
        QStringView present;
        if (!SettingsTable::IsDefault(k, *this) || ini.ReadValue(kSection, k.Name, present))
            SettingsTable::WriteKey(ini, kSection, k, *this);
    }
    ini.UpdateFile();
}

namespace {

// A key of its own in the main section, read and written apart from the nine: a file the main
// window refused to read gives the default (that window has said so), and a write keeps every
// other line.
template <class Settings, std::size_t N>
Settings ReadApart(const std::array<SettingKey<Settings>, N>& keys) {
    Settings s;
    try {
        SettingsTable::Read(IniFile(ViewerSettings::Path()), kSection, keys, s);
    } catch (const EFileRefused&) {
    }
    return s;
}

template <class Settings, std::size_t N>
void WriteApart(const std::array<SettingKey<Settings>, N>& keys, const Settings& s) {
    IniFile ini = IniFile::ForUpdate(ViewerSettings::Path());
    SettingsTable::Write(ini, kSection, keys, s);
    ini.UpdateFile();
}

} // namespace

HallSettings::HallSettings() {
    SettingsTable::SetDefaults(HallSettingKeys, *this);
}

HallSettings HallSettings::Read() {
    return ReadApart(HallSettingKeys);
}

void HallSettings::Write() const {
    WriteApart(HallSettingKeys, *this);
}

WindowSettings::WindowSettings() {
    SettingsTable::SetDefaults(WindowSettingKeys, *this);
}

WindowSettings WindowSettings::Read() {
    return ReadApart(WindowSettingKeys);
}

void WindowSettings::Write() const {
    WriteApart(WindowSettingKeys, *this);
}
