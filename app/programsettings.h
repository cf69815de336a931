#pragma once
// The settings the main window and its pages keep in Adventures.ini: each key
// once, with its section and its default, so a reader and a writer can never
// spell it differently. The [AI] model names belong to the data module.
#include "platform/inifile.h"

#include <QString>

class TSecretStore;

struct TBoolSetting {
    const char* Section;
    const char* Key;
    bool Default;
    bool Read(const TIniFile& Ini) const { return Ini.ReadBool(QLatin1String(Section), QLatin1String(Key), Default); }
    void Write(TIniFile& Ini, bool Value) const { Ini.WriteBool(QLatin1String(Section), QLatin1String(Key), Value); }
};

struct TIntSetting {
    const char* Section;
    const char* Key;
    int Default;
    int Read(const TIniFile& Ini) const { return Ini.ReadInteger(QLatin1String(Section), QLatin1String(Key), Default); }
    void Write(TIniFile& Ini, int Value) const { Ini.WriteInteger(QLatin1String(Section), QLatin1String(Key), Value); }
};

inline constexpr TBoolSetting cAutoGenerateImages{"Options", "AutoGenerateImages", true};
inline constexpr TBoolSetting cHighlightBattlePlayer{"Options", "HighlightBattlePlayer", true};
inline constexpr TIntSetting cWindowWidth{"Options", "Width", 1400};
inline constexpr TIntSetting cWindowHeight{"Options", "Height", 900};
// Whether the window was closed maximised; Width and Height keep its normal size.
inline constexpr TBoolSetting cWindowMaximized{"Options", "Maximized", false};
inline constexpr TBoolSetting cRepairBuildings{"Options", "RepairBuildings", false};
// Set only by editing the file: no command of the program writes it.
inline constexpr TBoolSetting cAICommandsBattles{"Options", "AICommandsBattles", false};
inline constexpr TBoolSetting cSoundLoops{"Sound", "Loops", true};
inline constexpr TBoolSetting cSoundEffects{"Sound", "Effects", true};
inline constexpr TIntSetting cPortraitHeight{"Layout", "imgHeight", 46};

// The narration voice; "None" is silence, and an empty value means "None".
inline const QString cNoVoice = QStringLiteral("None");
QString ReadGMVoice(const TIniFile& Ini);
void WriteGMVoice(TIniFile& Ini, const QString& Voice);
// The voices the configuration page offers, "None" first.
const QStringList& GMVoiceNames();

// What the settings pages tell the player when Adventures.ini cannot be written;
// the choices stay in force until the program closes.
QString SettingsNotSavedMessage(const EIniFileError& Error);

// [API] Key. Only the sealed text is ever written. A key found in the clear (put
// there by editing the file) is still read; StoredInClear tells the caller so it
// can seal it at the next save. A sealed text that cannot be opened (sealed for
// another user, key file lost) reads as no key; Unreadable says so.
QString ReadApiKey(const TIniFile& Ini, const TSecretStore& Store, bool* StoredInClear = nullptr,
                   bool* Unreadable = nullptr);
// Seals Key and writes it; raises ESecretStoreError rather than store it in the clear.
void WriteApiKey(TIniFile& Ini, const TSecretStore& Store, const QString& Key);
// Seals a key found in the clear and writes the sealed text over it at once. When
// the file cannot be written now, Ini writes it with its next write, whatever
// writes it; when sealing fails the key stays as it was. Either reason is logged.
void SealApiKeyNow(TIniFile& Ini, const TSecretStore& Store, const QString& Key);
