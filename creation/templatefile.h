#pragma once
// Template files of the NPC and monster pages: one JSON object on one line.
// Export appends ".JSON" to whatever name was chosen; both raise with the
// reason when the file cannot be written or read.
#include <QString>

#include <functional>

class QWidget;
class TJsonTextWriter;

// Asks for a file name in the program folder and writes the object whose
// members AWriteMembers writes; false when cancelled.
bool ExportTemplateFile(QWidget* AParent, const std::function<void(TJsonTextWriter&)>& AWriteMembers);
// Asks for a template file in the program folder and returns its text; empty
// when cancelled.
QString ImportTemplateText(QWidget* AParent);
// The key two template titles are compared by: lower case, no surrounding blanks.
QString TemplateTitleKey(const QString& ATitle);
