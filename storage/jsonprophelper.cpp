/*
 * Picks single values out of a JSON text by reading tokens until the wanted name is followed by an
 * integer or a string. Both lookups go through Search and differ in the reader they hand it: one
 * kept between calls, or a new one that starts over. Each lookup overwrites the result fields, so
 * a value must be copied before the next is asked for.
 */
#include "storage/jsonprophelper.h"

#include "world/jsonfields.h"

#include <QRegularExpression>

namespace {
bool IsBlank(const QString& Text) { return Text.trimmed().isEmpty(); }
} // namespace

TJSONPropHelper::TJSONPropHelper() = default;
TJSONPropHelper::~TJSONPropHelper() = default;

QString TJSONPropHelper::StripBackticks(const QString& Text) {
    // The model often opens its fence with a language word; left behind, the word
    // would make the reply unreadable.
    static const QRegularExpression fenceLanguage(QStringLiteral("^(\\s*```+)[A-Za-z][A-Za-z0-9_+-]*[ \\t]*(\\r?\\n)"));
    QString text = Text;
    // Must run before the backticks go, since the pattern knows the word by the fence before it:
    // "```json" and a line break become "```" and a line break.
    text.replace(fenceLanguage, QStringLiteral("\\1\\2"));
    text.remove(QChar('`'));
    return text;
}

void TJSONPropHelper::Load() {
    FReader.reset();
    if (IsBlank(JSONInput))
        return;
    JSONInput = StripBackticks(JSONInput);
    FReader = std::make_unique<TJsonTokenReader>(JSONInput);
}

bool TJSONPropHelper::GetNextPropValue(const QString& APropName) {
    StrValue.clear();
    IntValue = -1;
    if (IsBlank(APropName) || !FReader)
        return false;
    return Search(*FReader, APropName);
}

bool TJSONPropHelper::GetPropValue(const QString& APropName) {
    StrValue.clear();
    IntValue = -1;
    if (IsBlank(JSONInput) || IsBlank(APropName))
        return false;
    JSONInput = StripBackticks(JSONInput);
    TJsonTokenReader reader(JSONInput);
    return Search(reader, APropName);
}

void TJSONPropHelper::Clear() { FReader.reset(); }

bool TJSONPropHelper::Search(TJsonTokenReader& Reader, const QString& APropName) {
    const QString wanted = APropName.toLower();
    // Starts empty on each call: with {"x": [1, 2]}, a walk asking twice for x gets 1, then false,
    // as no name precedes the 2.
    QString lastName;
    while (Reader.Read()) {
        switch (Reader.TokenType()) {
        case TJsonToken::PropertyName: lastName = Reader.LowerName(); break;
        case TJsonToken::Integer:
            if (lastName == wanted) {
                IntValue = ClampedJsonInt(Reader.IntegerValue());
                return true;
            }
            break;
        case TJsonToken::String:
            if (lastName == wanted) {
                StrValue = Reader.StringValue();
                return true;
            }
            break;
        default: break;
        }
    }
    return false;
}
