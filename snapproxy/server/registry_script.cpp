#include "registry_script.h"

#include <optional>

#include "wtext.h"

namespace corvale {
namespace {

constexpr HRESULT kBadScript = HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);

struct Token
{
    utf16::String text;
    bool quoted = false;

    bool Is(utf16::View word) const { return !quoted && utf16::EqualIgnoreCase(text, word); }
};

bool IsSpace(WCHAR c)
{
    return c == WSTR(' ') || c == WSTR('\t') || c == WSTR('\r') || c == WSTR('\n') || c == WSTR('\v') || c == WSTR('\f');
}

// Splits the text into tokens; false on an unterminated quoted string.
bool Tokenize(utf16::View text, std::vector<Token> &tokens)
{
    size_t pos = 0;
    for (;;) {
        while (pos < text.size() && IsSpace(text[pos]))
            ++pos;
        if (pos == text.size())
            return true;
        Token token;
        if (text[pos] != WSTR('\'')) {
            while (pos < text.size() && !IsSpace(text[pos]))
                token.text += text[pos++];
            tokens.push_back(std::move(token));
            continue;
        }
        token.quoted = true;
        for (++pos;; ++pos) {
            if (pos == text.size())
                return false;
            if (text[pos] != WSTR('\'')) {
                token.text += text[pos];
            } else if (pos + 1 < text.size() && text[pos + 1] == WSTR('\'')) {
                token.text += WSTR('\'');
                ++pos;
            } else {
                ++pos;
                break;
            }
        }
        tokens.push_back(std::move(token));
    }
}

std::optional<HKEY> RootKey(const Token &token)
{
    static const struct { const WCHAR *shortName, *longName; HKEY key; } roots[] = {
        {WSTR("HKCR"), WSTR("HKEY_CLASSES_ROOT"), HKEY_CLASSES_ROOT},
        {WSTR("HKCU"), WSTR("HKEY_CURRENT_USER"), HKEY_CURRENT_USER},
        {WSTR("HKLM"), WSTR("HKEY_LOCAL_MACHINE"), HKEY_LOCAL_MACHINE},
        {WSTR("HKU"), WSTR("HKEY_USERS"), HKEY_USERS},
    };
    for (const auto &root : roots)
        if (token.Is(root.shortName) || token.Is(root.longName))
            return root.key;
    return std::nullopt;
}

class Parser
{
public:
    explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    bool Parse(std::vector<ScriptRoot> &roots)
    {
        while (pos_ < tokens_.size()) {
            ScriptRoot root;
            auto key = RootKey(tokens_[pos_++]);
            if (!key || !Take(WSTR("{")) || !ParseBlock(root.keys, nullptr))
                return false;
            root.root = *key;
            roots.push_back(std::move(root));
        }
        return true;
    }

private:
    bool AtWord(utf16::View word) const { return pos_ < tokens_.size() && tokens_[pos_].Is(word); }

    bool Take(utf16::View word)
    {
        if (!AtWord(word))
            return false;
        ++pos_;
        return true;
    }

    // A name: any token but the punctuation of the syntax.
    bool TakeName(utf16::String &name)
    {
        if (pos_ == tokens_.size() || AtWord(WSTR("{")) || AtWord(WSTR("}")) || AtWord(WSTR("=")))
            return false;
        name = tokens_[pos_++].text;
        return true;
    }

    // "= s data"
    bool TakeStringValue(utf16::String &data) { return Take(WSTR("=")) && Take(WSTR("s")) && TakeName(data); }

    // The entries of a block after its opening brace, up to and with its closing brace. Named values
    // are allowed only inside a key (values is null directly under a root).
    bool ParseBlock(std::vector<ScriptKey> &keys, std::vector<ScriptValue> *values)
    {
        while (!Take(WSTR("}"))) {
            if (Take(WSTR("val"))) {
                ScriptValue value;
                if (!values || !TakeName(value.name) || !TakeStringValue(value.data))
                    return false;
                values->push_back(std::move(value));
                continue;
            }
            ScriptKey key;
            if (Take(WSTR("ForceRemove")))
                key.removal = KeyRemoval::ForceRemove;
            else if (Take(WSTR("NoRemove")))
                key.removal = KeyRemoval::NoRemove;
            if (!TakeName(key.name))
                return false;
            if (AtWord(WSTR("="))) {
                if (!TakeStringValue(key.defaultValue))
                    return false;
                key.hasDefault = true;
            }
            if (Take(WSTR("{")) && !ParseBlock(key.subkeys, &key.values))
                return false;
            keys.push_back(std::move(key));
        }
        return true;
    }

    std::vector<Token> tokens_;
    size_t pos_ = 0;
};

}  // namespace

HRESULT ParseRegistryScript(utf16::View text, std::vector<ScriptRoot> &roots)
{
    roots.clear();
    std::vector<Token> tokens;
    if (!Tokenize(text, tokens) || !Parser(std::move(tokens)).Parse(roots)) {
        roots.clear();
        return kBadScript;
    }
    return S_OK;
}

utf16::String SubstituteModulePath(utf16::View text, utf16::View modulePath)
{
    utf16::String quoted;
    for (WCHAR c : modulePath) {
        quoted += c;
        if (c == WSTR('\''))
            quoted += WSTR('\'');
    }
    static constexpr utf16::View kVariable = WSTR("%MODULE%");
    utf16::String result;
    size_t pos = 0;
    for (size_t found; (found = text.find(kVariable, pos)) != utf16::View::npos; pos = found + kVariable.size()) {
        result.append(text.substr(pos, found - pos));
        result += quoted;
    }
    result.append(text.substr(pos));
    return result;
}

}  // namespace corvale
