#include "wildcard.h"

#include <string>
#include <vector>

#include "utf16.h"

namespace winhost {
namespace {

// The pattern in the kernel's terms: DOS_STAR matches up to the last dot of the name, DOS_QM one
// character or nothing at a dot or the end, DOS_DOT a dot or the end of the name.
enum Token : char16_t { kStar = 0xF001, kDosStar, kDosQm, kDosDot };

std::u16string Translate(std::u16string_view pattern) {
  if (pattern == u"*.*") return std::u16string(1, kStar);
  std::u16string t;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char16_t c = pattern[i];
    const char16_t next = i + 1 < pattern.size() ? pattern[i + 1] : 0;
    if (c == u'?') t.push_back(kDosQm);
    else if (c == u'*') t.push_back(next == u'.' ? kDosStar : kStar);
    else if (c == u'.' && (next == u'?' || next == u'*' || next == 0)) t.push_back(kDosDot);
    else t.push_back(static_cast<char16_t>(utf16::ToUpper(c)));
  }
  return t;
}

class Matcher {
 public:
  Matcher(std::u16string pattern, std::u16string_view name)
      : p_(std::move(pattern)), n_(utf16::ToUpper(name)), lastDot_(n_.rfind(u'.')),
        memo_((p_.size() + 1) * (n_.size() + 1), -1) {}

  bool Match(std::size_t p, std::size_t n) {
    signed char& memo = memo_[p * (n_.size() + 1) + n];
    if (memo < 0) memo = Compute(p, n) ? 1 : 0;
    return memo == 1;
  }

 private:
  bool Compute(std::size_t p, std::size_t n) {
    if (p == p_.size()) return n == n_.size();
    const char16_t t = p_[p];
    const bool atEnd = n == n_.size();
    switch (t) {
      case kStar:
        for (std::size_t k = n; k <= n_.size(); ++k) {
          if (Match(p + 1, k)) return true;
        }
        return false;
      case kDosStar: {
        // Up to, not past, the last dot; everything when the rest holds no dot.
        const std::size_t limit = lastDot_ != std::u16string::npos && lastDot_ >= n ? lastDot_ : n_.size();
        for (std::size_t k = n; k <= limit; ++k) {
          if (Match(p + 1, k)) return true;
        }
        return false;
      }
      case kDosQm:
        if (atEnd || n_[n] == u'.') return Match(p + 1, n);
        return Match(p + 1, n + 1);
      case kDosDot:
        if (atEnd) return Match(p + 1, n);
        return n_[n] == u'.' && Match(p + 1, n + 1);
      default:
        return !atEnd && n_[n] == t && Match(p + 1, n + 1);
    }
  }

  std::u16string p_;
  std::u16string n_;
  std::size_t lastDot_;
  std::vector<signed char> memo_;
};

}  // namespace

bool MatchesPattern(std::u16string_view pattern, std::u16string_view name) {
  return Matcher(Translate(pattern), name).Match(0, 0);
}

}  // namespace winhost
