#pragma once
// The first three animation pictures of a character or template travel as bitmap
// text in the columns Icon1 to Icon3. Writing fewer pictures leaves the other
// columns as they were, and a missing (null) picture is not written.
#include "platform/picturetext.h"
#include "storage/sqlrow.h"

#include <vector>

inline const char* const cIconColumns[] = {"Icon1", "Icon2", "Icon3"};

template <class T>
void WriteIconColumns(SQLite::Database& ADatabase, const char* ATable, const T& AHolder) {
    std::vector<TFieldValue> icons;
    for (int i = 0; i < 3 && i < AHolder.Frames.size(); ++i)
        if (!AHolder.Frames[i].isNull())
            icons.push_back({cIconColumns[i], BitmapToBase64(AHolder.Frames[i])});
    UpdateRow(ADatabase, ATable, AHolder.ID, icons);
}

// Appends a picture for each column that holds text; a text that is no bitmap
// raises the decoder's error.
template <class T>
void ReadIconColumns(T& AHolder, const TRowReader& ARow) {
    for (const char* column : cIconColumns) {
        const QString text = ARow.Text(column);
        if (!text.isEmpty())
            AHolder.Frames.append(Base64ToBitmap(text));
    }
}
