// Reading and writing Plivex.ini through its table of keys.
#include "ConverterSettings.h"

#include "ProgramFolder.h"

namespace {

// Defaults, reading and writing all go through ConverterSettingKeys, so a key added to that table
// needs no change here.
const QString kSection = QStringLiteral("Main");

} // namespace

ConverterSettings::ConverterSettings() {
    SettingsTable::SetDefaults(ConverterSettingKeys, *this);
}

QString ConverterSettings::Path() {
    return ExeDir() + QStringLiteral("Plivex.ini");
}

ConverterSettings ConverterSettings::Read() {
    ConverterSettings s;
    SettingsTable::Read(IniFile(Path()), kSection, ConverterSettingKeys, s);
    return s;
}

void ConverterSettings::Write() const {
    IniFile ini = IniFile::ForUpdate(Path());
    SettingsTable::Write(ini, kSection, ConverterSettingKeys, *this);
    ini.UpdateFile();
}

// Starts at the defaults and does not load the file itself; a Read() result has to be assigned to
// it.
ConverterSettings& ConverterSettings::Current() {
    static ConverterSettings current;
    return current;
}
