#pragma once
// Finds values in a model reply by property name alone, whatever the nesting, for
// replies that are JSON but not always of the shape that was asked for.
//
// Matching: the search remembers the last property name it read (lower-cased,
// forgotten at the start of each call). An integer or string token matches when
// that name equals the wanted name lower-cased; every other token (decimals,
// Booleans, nulls, structure marks) is passed over. So the elements of an array
// count as values of the property above them, and a property holding a decimal,
// a Boolean or null is not found: the search goes on to later tokens.
//
// Two ways to use it: GetPropValue for the first value of a name anywhere in
// JSONInput, or Load followed by GetNextPropValue again and again to pick up a
// series of values in reply order (title, x, y of each place), then Clear.
//
// Text that is not valid JSON raises EJsonError when a search reaches the fault;
// values found before it stay valid.
#include "platform/jsontokens.h"

#include <QString>
#include <memory>

class TJSONPropHelper {
public:
    TJSONPropHelper();
    ~TJSONPropHelper();
    TJSONPropHelper(const TJSONPropHelper&) = delete;
    TJSONPropHelper& operator=(const TJSONPropHelper&) = delete;

    // The text without backticks. A code fence's language word ("```json") goes
    // with its fence, so a fenced reply reads as the JSON inside it.
    static QString StripBackticks(const QString& Text);

    // Prepares the forward walk over JSONInput (stripped of backticks); with an
    // empty or blank JSONInput there is no walk and GetNextPropValue answers false.
    void Load();
    // Walks on from where the previous call stopped to the next value of
    // APropName. Properties that lie behind the walk are not found again.
    bool GetNextPropValue(const QString& APropName);
    // Searches JSONInput from its start, independently of the forward walk.
    bool GetPropValue(const QString& APropName);
    // Ends the forward walk; harmless when there is none.
    void Clear();

    QString JSONInput;
    // The last value found when it was a string; empty otherwise.
    QString StrValue;
    // The last value found when it was an integer; -1 otherwise. Integers beyond the
    // 32-bit range are clamped to it.
    int IntValue = -1;

private:
    bool Search(TJsonTokenReader& Reader, const QString& APropName);

    std::unique_ptr<TJsonTokenReader> FReader;
};
