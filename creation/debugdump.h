#pragma once
// Debug dumps of the campaign build: when the program folder holds a folder
// "Debug", the build steps write what the model answered into it, each file
// overwritten; nothing is written otherwise and the folder is never made.
#include <QString>

// Writes Text, one line per line, as the file FileName in the Debug folder.
// A dump that cannot be written is left out (the build goes on).
void WriteDebugDump(const QString& FileName, const QString& Text);
// The creator's dump: Name + ".JSON", "Debug.JSON" for an empty name.
void SaveDebugJSON(const QString& Text, const QString& Name);
