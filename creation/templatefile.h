#pragma once
// Template files of the NPC and monster pages: one JSON object on one line.
// Export appends ".JSON" to whatever name was chosen; both raise with the
// reason when the file cannot be written or read.
#include "platform/jsontokens.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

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

// Whether an imported template with ATitle may be stored next to the catalogue's
// ACatalogueTitles: false, after the message "A " + ANoun + " with the title "
// ... " already exists.", when one has the same key. An empty title means the
// text held no template: that raises.
bool ImportedTitleIsNew(QWidget* AParent, const QString& ANoun, const QString& ATitle,
                        const QStringList& ACatalogueTitles);

// Stores the kinds of place the NPC (ADungeon false) or monster (true) templates
// may live in; a failure is told as "The location kinds could not be saved".
void StoreLocationKinds(QStringList* AKinds, bool ADungeon);

// Reads one template from a file the user picks into AImported (a new object):
// true when it may be stored; false when cancelled or its title is taken.
template <class TTemplate>
bool ReadImportedTemplate(QWidget* AParent, const QString& ANoun, TTemplate& AImported,
                          const std::vector<TTemplate*>& ACatalogue) {
    const QString text = ImportTemplateText(AParent);
    if (text.isEmpty())
        return false;
    TJsonTokenReader reader(text);
    AImported.LoadTemplateFromJSON(reader);
    QStringList titles;
    for (const TTemplate* item : ACatalogue)
        titles << item->Title;
    return ImportedTitleIsNew(AParent, ANoun, AImported.Title, titles);
}
