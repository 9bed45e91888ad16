#include "registry_script.h"

#include <cwctype>
#include <optional>

namespace corvale {
namespace {

constexpr HRESULT kBadScript = HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);

struct Token
{
    std::wstring text;
    bool quoted = false;

    bool Is(std::wstring_view word) const
    {
        return !quoted && text.size() == word.size() && _wcsnicmp(text.c_str(), word.data(), word.size()) == 0;
    }
};

// Splits the text into tokens; false on an unterminated quoted string.
bool Tokenize(std::wstring_view text, std::vector<Token> &tokens)
{
    size_t pos = 0;
    for (;;) {
        while (pos < text.size() && std::iswspace(text[pos]))
            ++pos;
        if (pos == text.size())
            return true;
        Token token;
        if (text[pos] != L'\'') {
            while (pos < text.size() && !std::iswspace(text[pos]))
                token.text += text[pos++];
            tokens.push_back(std::move(token));
            continue;
        }
        token.quoted = true;
        for (++pos;; ++pos) {
            if (pos == text.size())
                return false;
            if (text[pos] != L'\'') {
                token.text += text[pos];
            } else if (pos + 1 < text.size() && text[pos + 1] == L'\'') {
                token.text += L'\'';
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
    static const struct { const wchar_t *shortName, *longName; HKEY key; } roots[] = {
        {L"HKCR", L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
        {L"HKCU", L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {L"HKLM", L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {L"HKU", L"HKEY_USERS", HKEY_USERS},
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
            if (!key || !Take(L"{") || !ParseBlock(root.keys, nullptr))
                return false;
            root.root = *key;
            roots.push_back(std::move(root));
        }
        return true;
    }

private:
    bool AtWord(std::wstring_view word) const { return pos_ < tokens_.size() && tokens_[pos_].Is(word); }

    bool Take(std::wstring_view word)
    {
        if (!AtWord(word))
            return false;
        ++pos_;
        return true;
    }

    // A name: any token but the punctuation of the syntax.
    bool TakeName(std::wstring &name)
    {
        if (pos_ == tokens_.size() || AtWord(L"{") || AtWord(L"}") || AtWord(L"="))
            return false;
        name = tokens_[pos_++].text;
        return true;
    }

    // "= s data"
    bool TakeStringValue(std::wstring &data) { return Take(L"=") && Take(L"s") && TakeName(data); }

    // The entries of a block after its opening brace, up to and with its closing brace. Named values
    // are allowed only inside a key (values is null directly under a root).
    bool ParseBlock(std::vector<ScriptKey> &keys, std::vector<ScriptValue> *values)
    {
        while (!Take(L"}")) {
            if (Take(L"val")) {
                ScriptValue value;
                if (!values || !TakeName(value.name) || !TakeStringValue(value.data))
                    return false;
                values->push_back(std::move(value));
                continue;
            }
            ScriptKey key;
            if (Take(L"ForceRemove"))
                key.removal = KeyRemoval::ForceRemove;
            else if (Take(L"NoRemove"))
                key.removal = KeyRemoval::NoRemove;
            if (!TakeName(key.name))
                return false;
            if (AtWord(L"=")) {
                if (!TakeStringValue(key.defaultValue))
                    return false;
                key.hasDefault = true;
            }
            if (Take(L"{") && !ParseBlock(key.subkeys, &key.values))
                return false;
            keys.push_back(std::move(key));
        }
        return true;
    }

    std::vector<Token> tokens_;
    size_t pos_ = 0;
};

}  // namespace

HRESULT ParseRegistryScript(std::wstring_view text, std::vector<ScriptRoot> &roots)
{
    roots.clear();
    std::vector<Token> tokens;
    if (!Tokenize(text, tokens) || !Parser(std::move(tokens)).Parse(roots)) {
        roots.clear();
        return kBadScript;
    }
    return S_OK;
}

std::wstring SubstituteModulePath(std::wstring_view text, std::wstring_view modulePath)
{
    std::wstring quoted;
    for (wchar_t c : modulePath) {
        quoted += c;
        if (c == L'\'')
            quoted += L'\'';
    }
    static constexpr std::wstring_view kVariable = L"%MODULE%";
    std::wstring result;
    size_t pos = 0;
    for (size_t found; (found = text.find(kVariable, pos)) != std::wstring_view::npos; pos = found + kVariable.size()) {
        result.append(text.substr(pos, found - pos));
        result += quoted;
    }
    result.append(text.substr(pos));
    return result;
}

}  // namespace corvale
