#include "platform/jsontokens.h"

#include <nlohmann/json.hpp>

struct TJsonTokenReader::Collector : nlohmann::json_sax<nlohmann::json> {
    std::vector<Token>& Out;
    int Depth = 0;
    explicit Collector(std::vector<Token>& O) : Out(O) {}

    bool Add(TJsonToken Kind) {
        Token t;
        t.Kind = Kind;
        t.Depth = Depth;
        Out.push_back(std::move(t));
        return true;
    }
    bool null() override { return Add(TJsonToken::Null); }
    bool boolean(bool val) override {
        Add(TJsonToken::Boolean);
        Out.back().Bool = val;
        return true;
    }
    bool number_integer(number_integer_t val) override {
        Add(TJsonToken::Integer);
        Out.back().Int = val;
        return true;
    }
    bool number_unsigned(number_unsigned_t val) override {
        if (val > static_cast<number_unsigned_t>(INT64_MAX)) {
            Add(TJsonToken::Float);
            Out.back().Float = static_cast<double>(val);
            return true;
        }
        Add(TJsonToken::Integer);
        Out.back().Int = static_cast<std::int64_t>(val);
        return true;
    }
    bool number_float(number_float_t val, const string_t&) override {
        Add(TJsonToken::Float);
        Out.back().Float = val;
        return true;
    }
    bool string(string_t& val) override {
        Add(TJsonToken::String);
        Out.back().Text = val;
        return true;
    }
    bool binary(binary_t&) override { return Add(TJsonToken::Null); }
    bool start_object(std::size_t) override {
        Add(TJsonToken::StartObject);
        ++Depth;
        return true;
    }
    bool key(string_t& val) override {
        Add(TJsonToken::PropertyName);
        Out.back().Text = val;
        return true;
    }
    bool end_object() override {
        --Depth;
        return Add(TJsonToken::EndObject);
    }
    bool start_array(std::size_t) override {
        Add(TJsonToken::StartArray);
        ++Depth;
        return true;
    }
    bool end_array() override {
        --Depth;
        return Add(TJsonToken::EndArray);
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        Token t;
        t.IsError = true;
        t.Text = ex.what();
        t.Depth = Depth;
        Out.push_back(std::move(t));
        return false;
    }
};

TJsonTokenReader::TJsonTokenReader(const std::string& Utf8Text) { Parse(Utf8Text); }

TJsonTokenReader::TJsonTokenReader(const QString& Text) { Parse(Text.toStdString()); }

void TJsonTokenReader::Parse(const std::string& Utf8Text) {
    Collector collector(FTokens);
    nlohmann::json::sax_parse(Utf8Text, &collector, nlohmann::json::input_format_t::json, true, false);
}

bool TJsonTokenReader::Read() {
    if (FPos + 1 >= static_cast<long>(FTokens.size())) {
        FPos = static_cast<long>(FTokens.size());
        return false;
    }
    ++FPos;
    if (FTokens[FPos].IsError)
        throw EJsonError(FTokens[FPos].Text);
    return true;
}

TJsonToken TJsonTokenReader::TokenType() const {
    if (FPos < 0 || FPos >= static_cast<long>(FTokens.size()))
        return TJsonToken::None;
    return FTokens[FPos].Kind;
}

QString TJsonTokenReader::StringValue() const {
    if (FPos < 0 || FPos >= static_cast<long>(FTokens.size()))
        return {};
    return QString::fromStdString(FTokens[FPos].Text);
}

std::int64_t TJsonTokenReader::IntegerValue() const {
    if (FPos < 0 || FPos >= static_cast<long>(FTokens.size()))
        return 0;
    return FTokens[FPos].Int;
}

double TJsonTokenReader::FloatValue() const {
    if (FPos < 0 || FPos >= static_cast<long>(FTokens.size()))
        return 0;
    const Token& t = FTokens[FPos];
    return t.Kind == TJsonToken::Integer ? static_cast<double>(t.Int) : t.Float;
}

bool TJsonTokenReader::BooleanValue() const {
    if (FPos < 0 || FPos >= static_cast<long>(FTokens.size()))
        return false;
    return FTokens[FPos].Bool;
}

int TJsonTokenReader::Depth() const {
    if (FPos < 0 || FPos >= static_cast<long>(FTokens.size()))
        return 0;
    return FTokens[FPos].Depth;
}

void TJsonTokenReader::Skip() {
    TJsonToken kind = TokenType();
    if (kind == TJsonToken::PropertyName) {
        if (!Read())
            return;
        kind = TokenType();
    }
    if (kind != TJsonToken::StartObject && kind != TJsonToken::StartArray)
        return;
    int depth = Depth();
    while (Read()) {
        TJsonToken k = TokenType();
        if ((k == TJsonToken::EndObject || k == TJsonToken::EndArray) && Depth() == depth)
            return;
    }
}
