// The RTF reader's core: a single forward pass over the bytes with an explicit
// stack of group states (no recursion, so nesting depth costs no native stack).
//
// Character bytes (\'hh and raw 8-bit text) are gathered and decoded together,
// so a double-byte character written as two \'hh escapes comes back whole. The
// code page is that of the current font's character set: 134 is GBK (936), 136
// is BIG5 (950), and the other Windows character sets have theirs (128 Shift-JIS
// 932, 129 949, 130 Johab 1361, 161 1253, 162 1254, 177 1255, 178 1256, 186
// 1257, 204 1251, 222 874, 238 1250), decoded by the C library's iconv; anything
// else is the document's \ansicpg, which is 936 unless the document says 950 or
// 1252. (LibreOffice, for one, declares a Chinese font name such as 宋体 as a
// Shift-JIS font when Shift-JIS can spell it.)
//
// Word processors give East Asian text its own font, size, bold and italic
// ("associated" properties): after \dbch, \af, \afs, \ab and \ai (and \f) set
// those, and text that follows \dbch is shown with them where they are set.
#include "platform/RtfReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <climits>
#include <unordered_map>

#include <iconv.h>

#include "codepage/Codepage.h"

namespace platform::rtf {
namespace {

enum class CodePage : std::uint8_t {
    k936, k950, k1252,
    // decoded through iconv
    k932, k949, k1361, k1253, k1254, k1255, k1256, k1257, k1251, k874, k1250,
    kCount
};

// Which kind of characters the text that follows is (\loch, \hich, \dbch,
// \rtlch, \ltrch); only \dbch changes what the associated properties do.
enum class RunType : std::uint8_t { None, Loch, Hich, Dbch, Rtl };

enum class Dest : std::uint8_t { Text, Skip, FontTable, ColorTable };

constexpr int kDefaultFont = INT_MIN;      // "the document's default font" (\deff)
constexpr int kUnset = INT_MIN + 1;        // associated property not given
constexpr int kDefaultHalfPoints = 24;
constexpr int kMaxHalfPoints = 3276;       // 1638 points, the largest size word processors take

struct CharState {
    int font = kDefaultFont;
    int eaFont = kUnset;
    int halfPoints = kDefaultHalfPoints;
    int eaHalfPoints = kUnset;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    std::int8_t eaBold = -1;   // -1: not given
    std::int8_t eaItalic = -1;
    int color = 0;
    RunType runType = RunType::None;

    friend bool operator==(const CharState&, const CharState&) = default;
};

struct GroupState {
    CharState chr;
    int uc = 1;  // fallback characters after \uN
    Dest dest = Dest::Text;
};

enum class Kw : std::uint8_t {
    // text
    Par, Line, Tab, Char, U, Uc, Bin,
    // character formatting
    F, Fs, B, I, Ul, UlNone, Strike, StrikeD, Cf, Plain, Af, Afs, Ab, Ai,
    Loch, Hich, Dbch, Rtlch, Ltrch,
    // document and tables
    AnsiCpg, Deff, FontTbl, ColorTbl, FCharset, Red, Green, Blue,
    // destinations whose content is never shown
    SkipDest,
};

struct KwInfo {
    Kw kw;
    char16_t ch = 0;  // the character of Kw::Char
};

const std::unordered_map<std::string_view, KwInfo>& keywords() {
    static const std::unordered_map<std::string_view, KwInfo> table = [] {
        std::unordered_map<std::string_view, KwInfo> t;
        auto add = [&t](std::string_view word, Kw kw, char16_t ch = 0) { t.emplace(word, KwInfo{kw, ch}); };
        add("par", Kw::Par);
        add("sect", Kw::Par);
        add("page", Kw::Par);
        add("row", Kw::Par);
        add("line", Kw::Line);
        add("tab", Kw::Tab);
        add("cell", Kw::Tab);
        add("nestcell", Kw::Tab);
        add("emdash", Kw::Char, 0x2014);
        add("endash", Kw::Char, 0x2013);
        add("emspace", Kw::Char, 0x2003);
        add("enspace", Kw::Char, 0x2002);
        add("qmspace", Kw::Char, 0x2005);
        add("bullet", Kw::Char, 0x2022);
        add("lquote", Kw::Char, 0x2018);
        add("rquote", Kw::Char, 0x2019);
        add("ldblquote", Kw::Char, 0x201C);
        add("rdblquote", Kw::Char, 0x201D);
        add("zwj", Kw::Char, 0x200D);
        add("zwnj", Kw::Char, 0x200C);
        add("zwbo", Kw::Char, 0x200B);
        add("ltrmark", Kw::Char, 0x200E);
        add("rtlmark", Kw::Char, 0x200F);
        add("u", Kw::U);
        add("uc", Kw::Uc);
        add("bin", Kw::Bin);
        add("f", Kw::F);
        add("fs", Kw::Fs);
        add("b", Kw::B);
        add("i", Kw::I);
        for (std::string_view w : {"ul", "uld", "uldb", "ulw", "ulwave", "uldash", "uldashd", "uldashdd",
                                   "ulth", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulldash",
                                   "ulthldash", "ulhwave", "ululdbwave"})
            add(w, Kw::Ul);
        add("ulnone", Kw::UlNone);
        add("strike", Kw::Strike);
        add("striked", Kw::StrikeD);
        add("cf", Kw::Cf);
        add("plain", Kw::Plain);
        add("af", Kw::Af);
        add("afs", Kw::Afs);
        add("ab", Kw::Ab);
        add("ai", Kw::Ai);
        add("loch", Kw::Loch);
        add("hich", Kw::Hich);
        add("dbch", Kw::Dbch);
        add("rtlch", Kw::Rtlch);
        add("ltrch", Kw::Ltrch);
        add("ansicpg", Kw::AnsiCpg);
        add("deff", Kw::Deff);
        add("fonttbl", Kw::FontTbl);
        add("colortbl", Kw::ColorTbl);
        add("fcharset", Kw::FCharset);
        add("red", Kw::Red);
        add("green", Kw::Green);
        add("blue", Kw::Blue);
        for (std::string_view w :
             {"stylesheet", "info", "pict", "object", "objdata", "header", "headerl", "headerr", "headerf",
              "footer", "footerl", "footerr", "footerf", "footnote", "annotation", "ftnsep", "ftnsepc",
              "ftncn", "aftnsep", "aftnsepc", "aftncn", "fldinst", "xe", "tc", "txe", "rxe", "bkmkstart",
              "bkmkend", "listtable", "listoverridetable", "revtbl", "rsidtbl", "generator", "xmlnstbl",
              "filetbl", "pgdsctbl", "themedata", "colorschememapping", "latentstyles", "datastore",
              "docvar", "userprops", "template", "shp", "shpinst", "nonshppict", "shppict", "pn",
              "pnseclvl", "pntxta", "pntxtb", "private", "mmathPr", "fchars", "lchars", "background"})
            add(w, Kw::SkipDest);
        return t;
    }();
    return table;
}

// Windows-1252, for documents that declare it: 0x80..0x9F; 0xA0..0xFF are Latin-1.
constexpr std::array<char16_t, 32> k1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The iconv name of a code page that iconv decodes, or null.
const char* IconvName(CodePage cp) {
    switch (cp) {
        case CodePage::k932: return "CP932";
        case CodePage::k949: return "CP949";
        case CodePage::k1361: return "JOHAB";
        case CodePage::k1253: return "CP1253";
        case CodePage::k1254: return "CP1254";
        case CodePage::k1255: return "CP1255";
        case CodePage::k1256: return "CP1256";
        case CodePage::k1257: return "CP1257";
        case CodePage::k1251: return "CP1251";
        case CodePage::k874: return "CP874";
        case CodePage::k1250: return "CP1250";
        default: return nullptr;
    }
}

// One converter per code page and thread, opened when first needed and kept.
iconv_t Converter(CodePage cp) {
    struct Converters {
        std::array<iconv_t, static_cast<std::size_t>(CodePage::kCount)> cd;
        std::array<bool, static_cast<std::size_t>(CodePage::kCount)> tried{};
        Converters() { cd.fill(reinterpret_cast<iconv_t>(-1)); }
        ~Converters() {
            for (iconv_t c : cd)
                if (c != reinterpret_cast<iconv_t>(-1)) iconv_close(c);
        }
    };
    thread_local Converters converters;
    const auto i = static_cast<std::size_t>(cp);
    if (!converters.tried[i]) {
        converters.tried[i] = true;
        const char* to = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
        converters.cd[i] = iconv_open(to, IconvName(cp));
    }
    return converters.cd[i];
}

// Bytes in a code page iconv knows. A byte that starts no character of the
// code page (or a lead byte cut off at the end) becomes U+FFFD.
std::u16string decodeIconv(std::string_view bytes, CodePage cp) {
    std::u16string text;
    text.reserve(bytes.size());
    const iconv_t cd = Converter(cp);
    if (cd == reinterpret_cast<iconv_t>(-1)) {  // no converter: ASCII only
        for (unsigned char b : bytes) text.push_back(b < 0x80 ? static_cast<char16_t>(b) : u'\xFFFD');
        return text;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::array<char16_t, 512> buffer;
    while (inLeft > 0) {
        char* out = reinterpret_cast<char*>(buffer.data());
        std::size_t outLeft = sizeof(buffer);
        const std::size_t r = iconv(cd, &in, &inLeft, &out, &outLeft);
        text.append(buffer.data(), (sizeof(buffer) - outLeft) / sizeof(char16_t));
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            text.push_back(u'\xFFFD');
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    // Some converters hold back a character that a next one might combine
    // with (CP1255's Hebrew points): let it out.
    char* out = reinterpret_cast<char*>(buffer.data());
    std::size_t outLeft = sizeof(buffer);
    iconv(cd, nullptr, nullptr, &out, &outLeft);
    text.append(buffer.data(), (sizeof(buffer) - outLeft) / sizeof(char16_t));
    return text;
}

std::u16string decode(std::string_view bytes, CodePage cp) {
    switch (cp) {
        case CodePage::k936: return codepage::decode936(bytes);
        case CodePage::k950: return codepage::decode950(bytes);
        case CodePage::k1252: break;
        default: return decodeIconv(bytes, cp);
    }
    std::u16string text;
    text.reserve(bytes.size());
    for (unsigned char b : bytes)
        text.push_back(b >= 0x80 && b < 0xA0 ? k1252High[b - 0x80] : static_cast<char16_t>(b));
    return text;
}

// True when the bytes end in the first half of a double-byte character.
bool isLeadByte(unsigned char b, CodePage cp) {
    switch (cp) {
        case CodePage::k936:
        case CodePage::k950:
        case CodePage::k949: return b >= 0x81 && b <= 0xFE;
        case CodePage::k932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        case CodePage::k1361: return (b >= 0x84 && b <= 0xD3) || (b >= 0xD8 && b <= 0xDE) || (b >= 0xE0 && b <= 0xF9);
        default: return false;  // single-byte code pages
    }
}

bool endsInLeadByte(std::string_view bytes, CodePage cp) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (isLeadByte(b, cp)) {
            if (i + 1 == bytes.size()) return true;
            i += 2;
        } else {
            ++i;
        }
    }
    return false;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class Parser {
public:
    explicit Parser(std::string_view in) : p_(in.data()), end_(in.data() + in.size()) {}

    ParsedRtf Run() {
        while (p_ < end_) {
            const char c = *p_++;
            if (c == '{') {
                skipChars_ = 0;
                OpenGroup();
            } else if (c == '}') {
                skipChars_ = 0;
                if (!CloseGroup()) break;
            } else if (c == '\\') {
                Control();
            } else if (c == '\r' || c == '\n') {
                // Line ends in RTF are only there for people reading the source.
            } else if (skipChars_ > 0) {
                --skipChars_;
            } else {
                TextByte(c);
            }
        }
        FlushBytes();
        // A file that ends inside a font table still names its fonts.
        for (std::size_t i = 0; i < fonts_.size(); ++i) FinishFontName(static_cast<int>(i));
        // A last \par closes the last paragraph rather than opening an empty one.
        return std::move(out_);
    }

private:
    struct FontDef {
        int number = 0;
        int charset = 0;
        std::string nameBytes;  // gathered until the name is complete
        bool named = false;
    };
    static FontDef NewFont(int number) {
        FontDef f;
        f.number = number;
        return f;
    }
    struct Color {
        bool set = false;
        std::uint32_t rgb = 0;
    };

    // ---- groups ----

    void OpenGroup() {
        if (static_cast<int>(stack_.size()) >= kMaxGroupDepth) {
            ++overflow_;
            return;
        }
        stack_.push_back(st_);
    }

    // False when the group that holds the whole document has closed.
    bool CloseGroup() {
        if (overflow_ > 0) {
            --overflow_;
            return true;
        }
        if (stack_.empty()) return true;  // a stray '}' before any group: nothing to close
        FlushBytes();
        // An entry's name ends with ';' or, failing that, with the entry's group.
        if (st_.dest == Dest::FontTable && stack_.size() <= tableFontDepth_) FinishFontName();
        if (!(stack_.back().chr == st_.chr)) FormatChanged();
        st_ = stack_.back();
        stack_.pop_back();
        return !stack_.empty();
    }

    // ---- control words and symbols ----

    void Control() {
        if (p_ >= end_) return;
        const char c = *p_;
        if (!isLetter(c)) {
            ++p_;
            Symbol(c);
            return;
        }
        const char* start = p_;
        while (p_ < end_ && isLetter(*p_)) ++p_;
        const std::string_view word(start, static_cast<std::size_t>(p_ - start));
        bool hasParam = false;
        long long value = 0;
        bool negative = false;
        if (p_ < end_ && *p_ == '-' && p_ + 1 < end_ && isDigit(p_[1])) {
            negative = true;
            ++p_;
        }
        while (p_ < end_ && isDigit(*p_)) {
            hasParam = true;
            if (value < INT_MAX) value = value * 10 + (*p_ - '0');
            ++p_;
        }
        if (p_ < end_ && *p_ == ' ') ++p_;
        value = std::min<long long>(value, INT_MAX);
        const int param = static_cast<int>(negative ? -value : value);
        Word(word, hasParam, param);
    }

    void Symbol(char c) {
        if (c == '\'') {
            int byte = 0;
            int digits = 0;
            while (digits < 2 && p_ < end_ && hexValue(*p_) >= 0) {
                byte = byte * 16 + hexValue(*p_++);
                ++digits;
            }
            if (skipChars_ > 0) {
                --skipChars_;
                return;
            }
            if (digits > 0) Byte(static_cast<char>(byte));
            return;
        }
        if (skipChars_ > 0) {
            --skipChars_;
            return;
        }
        switch (c) {
            case '\\': case '{': case '}': Text(static_cast<char16_t>(c)); break;
            case '~': Text(0x00A0); break;
            case '-': Text(0x00AD); break;
            case '_': Text(0x2011); break;
            case '\r': case '\n': Paragraph(); break;
            case '*': FlushBytes(); st_.dest = Dest::Skip; break;
            default: break;  // \:, \| and symbols we do not know
        }
    }

    void Word(std::string_view word, bool hasParam, int param) {
        const auto& table = keywords();
        const auto it = table.find(word);
        if (it != table.end() && it->second.kw == Kw::Bin) {
            // Binary data is never text, and it may hold anything, braces too.
            const long long n = std::clamp<long long>(hasParam ? param : 0, 0, end_ - p_);
            p_ += n;
            if (skipChars_ > 0) --skipChars_;
            return;
        }
        if (skipChars_ > 0) {
            --skipChars_;
            return;
        }
        if (it == table.end() || st_.dest == Dest::Skip) return;
        FlushBytes();
        const KwInfo& k = it->second;
        switch (st_.dest) {
            case Dest::FontTable: FontTableWord(k.kw, k.ch, hasParam, param); return;
            case Dest::ColorTable: ColorTableWord(k.kw, param); return;
            default: break;
        }
        const int on = !hasParam || param != 0;
        CharState& c = st_.chr;
        const bool ea = c.runType == RunType::Dbch;
        switch (k.kw) {
            case Kw::Par: Paragraph(); break;
            case Kw::Line: Text(kLineBreak); break;
            case Kw::Tab: Text(u'\t'); break;
            case Kw::Char: Text(k.ch); break;
            case Kw::U: Unicode(param); break;
            case Kw::Uc: st_.uc = std::max(0, param); break;
            case Kw::F: SetFormat(ea ? c.eaFont : c.font, hasParam ? param : 0); break;
            case Kw::Fs: SetFormat(c.halfPoints, HalfPoints(hasParam, param)); break;
            case Kw::B: SetFormat(c.bold, on != 0); break;
            case Kw::I: SetFormat(c.italic, on != 0); break;
            case Kw::Ul: SetFormat(c.underline, on != 0); break;
            case Kw::UlNone: SetFormat(c.underline, false); break;
            case Kw::Strike: SetFormat(c.strike, on != 0); break;
            case Kw::StrikeD: SetFormat(c.strike, on != 0); break;
            case Kw::Cf: SetFormat(c.color, hasParam ? param : 0); break;
            case Kw::Plain: SetFormat(c, CharState{}); break;
            case Kw::Af: if (ea) SetFormat(c.eaFont, hasParam ? param : 0); break;
            case Kw::Afs: if (ea) SetFormat(c.eaHalfPoints, HalfPoints(hasParam, param)); break;
            case Kw::Ab: if (ea) SetFormat(c.eaBold, static_cast<std::int8_t>(on)); break;
            case Kw::Ai: if (ea) SetFormat(c.eaItalic, static_cast<std::int8_t>(on)); break;
            case Kw::Loch: SetFormat(c.runType, RunType::Loch); break;
            case Kw::Hich: SetFormat(c.runType, RunType::Hich); break;
            case Kw::Dbch: SetFormat(c.runType, RunType::Dbch); break;
            case Kw::Rtlch: SetFormat(c.runType, RunType::Rtl); break;
            case Kw::Ltrch: SetFormat(c.runType, RunType::None); break;
            case Kw::AnsiCpg:
                ansiCp_ = param == 950 ? CodePage::k950 : param == 1252 ? CodePage::k1252 : CodePage::k936;
                FormatChanged();
                break;
            case Kw::Deff:
                deff_ = param;
                FormatChanged();
                break;
            case Kw::FontTbl: st_.dest = Dest::FontTable; tableFont_ = -1; break;
            case Kw::ColorTbl: st_.dest = Dest::ColorTable; colors_.clear(); color_ = {}; break;
            case Kw::SkipDest: st_.dest = Dest::Skip; break;
            default: break;
        }
    }

    static int HalfPoints(bool hasParam, int param) {
        if (!hasParam || param <= 0) return kDefaultHalfPoints;
        return std::min(param, kMaxHalfPoints);
    }

    template <typename T>
    void SetFormat(T& field, const T& value) {
        if (field == value) return;
        field = value;
        FormatChanged();
    }

    // ---- font and colour tables ----

    void FontTableWord(Kw kw, char16_t ch, bool hasParam, int param) {
        if (kw == Kw::F) {
            FinishFontName();
            const int number = hasParam ? param : 0;
            const auto found = fontByNumber_.find(number);
            if (found != fontByNumber_.end()) {
                tableFont_ = found->second;  // defined again: the later entry wins
                fonts_[tableFont_] = NewFont(number);
                out_.fonts[tableFont_].clear();
            } else {
                tableFont_ = static_cast<int>(fonts_.size());
                fonts_.push_back(NewFont(number));
                out_.fonts.emplace_back();
                fontByNumber_.emplace(number, tableFont_);
            }
            tableFontDepth_ = stack_.size();
            FormatChanged();
        } else if (kw == Kw::FCharset && tableFont_ >= 0) {
            fonts_[tableFont_].charset = param;
        } else if (kw == Kw::U && tableFont_ >= 0) {
            FontNameChar(static_cast<char16_t>(static_cast<unsigned>(param) & 0xFFFF));
            skipChars_ = st_.uc;
        } else if (kw == Kw::Char) {
            FontNameChar(ch);
        } else if (kw == Kw::Uc) {
            st_.uc = std::max(0, param);
        }
    }

    // A name character given other than as a byte (\uN, \~, \emdash...): the
    // bytes before it are decoded first.
    void FontNameChar(char16_t ch) {
        if (ch < 0x80) {
            FontNameByte(static_cast<char>(ch));
            return;
        }
        if (tableFont_ < 0) return;
        FontDef& f = fonts_[tableFont_];
        if (f.named) return;
        out_.fonts[tableFont_] += decode(f.nameBytes, CodePageOf(f.charset));
        f.nameBytes.clear();
        out_.fonts[tableFont_].push_back(ch);
    }

    void FontNameByte(char b) {
        if (tableFont_ < 0) return;
        FontDef& f = fonts_[tableFont_];
        if (f.named) return;
        if (b == ';') {
            FinishFontName();
            return;
        }
        f.nameBytes.push_back(b);
    }

    void FinishFontName() {
        if (tableFont_ >= 0) FinishFontName(tableFont_);
    }

    void FinishFontName(int index) {
        FontDef& f = fonts_[index];
        if (f.named) return;
        std::u16string& name = out_.fonts[index];
        name += decode(f.nameBytes, CodePageOf(f.charset));
        f.nameBytes.clear();
        f.nameBytes.shrink_to_fit();
        const auto notSpace = [](char16_t ch) { return ch != u' '; };
        name.erase(name.begin(), std::find_if(name.begin(), name.end(), notSpace));
        name.erase(std::find_if(name.rbegin(), name.rend(), notSpace).base(), name.end());
        f.named = true;
        FormatChanged();
    }

    void ColorTableWord(Kw kw, int param) {
        const std::uint32_t v = static_cast<std::uint32_t>(std::clamp(param, 0, 255));
        switch (kw) {
            case Kw::Red: color_.rgb = (color_.rgb & 0x00FFFF) | (v << 16); break;
            case Kw::Green: color_.rgb = (color_.rgb & 0xFF00FF) | (v << 8); break;
            case Kw::Blue: color_.rgb = (color_.rgb & 0xFFFF00) | v; break;
            default: return;
        }
        color_.set = true;
    }

    // ---- text ----

    CodePage CodePageOf(int charset) const {
        switch (charset) {
            case 134: return CodePage::k936;
            case 136: return CodePage::k950;
            case 128: return CodePage::k932;
            case 129: return CodePage::k949;
            case 130: return CodePage::k1361;
            case 161: return CodePage::k1253;
            case 162: return CodePage::k1254;
            case 177: return CodePage::k1255;
            case 178: return CodePage::k1256;
            case 186: return CodePage::k1257;
            case 204: return CodePage::k1251;
            case 222: return CodePage::k874;
            case 238: return CodePage::k1250;
            default: return ansiCp_;
        }
    }

    void TextByte(char c) {
        const auto b = static_cast<unsigned char>(c);
        // Raw control bytes are not RTF text (\'hh carries them); a raw tab is
        // taken for \tab, as word processors do.
        if (b < 0x20 && b != '\t') return;
        switch (st_.dest) {
            case Dest::Text: break;
            case Dest::FontTable:
                if (b != '\t') FontNameByte(c);
                return;
            case Dest::ColorTable:
                if (c == ';') {
                    colors_.push_back(color_);
                    color_ = {};
                    FormatChanged();
                }
                return;
            case Dest::Skip: return;
        }
        if (b >= 0x80) {
            Byte(c);
        } else if (b == '\t') {
            Text(u'\t');
        } else if (b >= 0x40 && !bytes_.empty() && endsInLeadByte(bytes_, bytesCp_)) {
            bytes_.push_back(c);  // the second half of a double-byte character left unescaped
        } else {
            Text(b);
        }
    }

    // One byte of text in the current font's code page.
    void Byte(char b) {
        if (st_.dest == Dest::FontTable) {
            if (tableFont_ >= 0 && !fonts_[tableFont_].named) fonts_[tableFont_].nameBytes.push_back(b);
            return;
        }
        if (st_.dest != Dest::Text) return;
        if (formatDirty_) Refresh();
        if (bytes_.empty()) bytesCp_ = cp_;
        bytes_.push_back(b);
    }

    void FlushBytes() {
        if (bytes_.empty()) return;
        const std::u16string text = decode(bytes_, bytesCp_);
        bytes_.clear();
        for (char16_t ch : text) Put(ch);
    }

    void Unicode(int param) {
        Text(static_cast<char16_t>(static_cast<unsigned>(param) & 0xFFFF));
        skipChars_ = st_.uc;
    }

    void Text(char16_t ch) {
        if (st_.dest == Dest::FontTable) {
            FontNameChar(ch);
            return;
        }
        if (st_.dest != Dest::Text) return;
        FlushBytes();
        Put(ch);
    }

    void Paragraph() {
        if (st_.dest != Dest::Text) return;
        FlushBytes();
        if (paragraphPending_) Append(kParagraphBreak);
        paragraphPending_ = true;
    }

    void Put(char16_t ch) {
        if (paragraphPending_) {
            paragraphPending_ = false;
            Append(kParagraphBreak);
        }
        Append(ch);
    }

    void Append(char16_t ch) {
        if (formatDirty_) Refresh();
        if (!runOpen_) {
            if (out_.runs.empty() || !(out_.runs.back().format == format_)) out_.runs.push_back({{}, format_});
            runOpen_ = true;
        }
        out_.runs.back().text.push_back(ch);
    }

    void FormatChanged() {
        formatDirty_ = true;
        runOpen_ = false;
    }

    // Works out the run format and code page that the current state stands for.
    void Refresh() {
        formatDirty_ = false;
        const CharState& c = st_.chr;
        const bool ea = c.runType == RunType::Dbch;
        int number = ea && c.eaFont != kUnset ? c.eaFont : c.font;
        if (number == kDefaultFont) number = deff_;
        const auto found = fontByNumber_.find(number);
        RunFormat f;
        f.font = found != fontByNumber_.end() ? found->second : -1;
        f.halfPoints = ea && c.eaHalfPoints != kUnset ? c.eaHalfPoints : c.halfPoints;
        f.bold = ea && c.eaBold >= 0 ? c.eaBold != 0 : c.bold;
        f.italic = ea && c.eaItalic >= 0 ? c.eaItalic != 0 : c.italic;
        f.underline = c.underline;
        f.strike = c.strike;
        if (c.color >= 0 && c.color < static_cast<int>(colors_.size()) && colors_[c.color].set) {
            f.hasColor = true;
            f.rgb = colors_[c.color].rgb;
        }
        if (!(f == format_)) runOpen_ = false;
        format_ = f;
        cp_ = f.font >= 0 ? CodePageOf(fonts_[f.font].charset) : ansiCp_;
    }

    const char* p_;
    const char* const end_;

    std::vector<GroupState> stack_;
    GroupState st_;
    int overflow_ = 0;     // groups opened beyond kMaxGroupDepth
    int skipChars_ = 0;    // fallback characters of the last \uN still to skip

    CodePage ansiCp_ = CodePage::k936;
    int deff_ = 0;
    std::vector<FontDef> fonts_;  // parallel to out_.fonts
    std::unordered_map<int, int> fontByNumber_;
    int tableFont_ = -1;          // the font table entry being read
    std::size_t tableFontDepth_ = 0;  // the group depth its \f came at
    std::vector<Color> colors_;
    Color color_;                 // the colour table entry being read

    std::string bytes_;           // character bytes not decoded yet
    CodePage bytesCp_ = CodePage::k936;
    CodePage cp_ = CodePage::k936;
    RunFormat format_;
    bool formatDirty_ = true;
    bool runOpen_ = false;
    bool paragraphPending_ = false;

    ParsedRtf out_;
};

}  // namespace

ParsedRtf Parse(std::string_view bytes) { return Parser(bytes).Run(); }

}  // namespace platform::rtf
