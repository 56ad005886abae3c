#include "platform/photos/LibraryJson.h"

#include "LarkspurKit/FastJson.h"
#include "LarkspurKit/Json.h"
#include "LarkspurKit/JsonRules.h"
#include "LarkspurKit/SplitWork.h"

#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace platform::photos::LibraryJson {

namespace dom = simdjson::dom;

namespace {

// Walks a text without keeping anything, to tell what is wrong with it in the words the
// system's other JSON readers use.
struct SyntaxCheck {
    using Json = larkspur::ReadJson;
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Json::number_integer_t) { return true; }
    bool number_unsigned(Json::number_unsigned_t) { return true; }
    bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
    bool string(Json::string_t&) { return true; }
    bool binary(Json::binary_t&) { return true; }
    bool start_object(std::size_t) { return true; }
    bool key(Json::string_t&) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }
};

template <class T>
T need(simdjson::simdjson_result<T>&& result) {
    T value;
    if (const auto error = std::move(result).get(value)) throw SyntaxError{error};
    return value;
}

// The document's structure around its values, walked by hand, so that the large asset
// list goes by one element at a time without a structure of the whole file being built.
// Each value found is handed to the parser whole, which checks it; anything else out of
// place is a syntax error.
class Structure {
public:
    explicit Structure(std::string_view text, size_t at = 0) : text_(text), at_(at) {}

    size_t at() const { return at_; }
    std::string_view text() const { return text_; }

    // The next character that is not white space; none (-1) at the end.
    int peek() {
        while (at_ < text_.size() && isSpace(text_[at_])) ++at_;
        return at_ < text_.size() ? static_cast<unsigned char>(text_[at_]) : -1;
    }
    bool take(char c) {
        if (peek() != static_cast<unsigned char>(c)) return false;
        ++at_;
        return true;
    }
    void expect(char c) {
        if (!take(c)) throw SyntaxError{simdjson::TAPE_ERROR};
    }
    // The text of the value that starts here (empty where none does).
    std::string_view value() {
        const int first = peek();
        const size_t start = at_;
        if (first == '{' || first == '[') {
            size_t depth = 0;
            while ((at_ = nextBracketOrQuote(at_)) < text_.size()) {
                const char c = text_[at_];
                if (c == '"') {
                    skipString();
                    continue;
                }
                ++at_;
                if (c == '{' || c == '[') {
                    ++depth;
                } else if ((c == '}' || c == ']') && --depth == 0) {
                    return text_.substr(start, at_ - start);
                }
            }
            throw SyntaxError{simdjson::INCOMPLETE_ARRAY_OR_OBJECT};
        }
        if (first == '"') {
            skipString();
        } else {
            while (at_ < text_.size() && !isSpace(text_[at_]) && text_[at_] != ',' && text_[at_] != '}' &&
                   text_[at_] != ']')
                ++at_;
        }
        return text_.substr(start, at_ - start);
    }

    static bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

private:
    // Past the closing quote of the string that starts here: the first quote not escaped,
    // that is not after an odd number of backslashes.
    void skipString() {
        const size_t content = at_ + 1;
        for (size_t from = content;;) {
            const size_t end = nextQuote(from);
            if (end == text_.size()) throw SyntaxError{simdjson::UNCLOSED_STRING};
            size_t backslashes = 0;
            while (end - backslashes > content && text_[end - backslashes - 1] == '\\') ++backslashes;
            if (backslashes % 2 == 0) {
                at_ = end + 1;
                return;
            }
            from = end + 1;
        }
    }

#ifdef __SSE2__
    // The first block of sixteen bytes from `from` on in which `wanted` finds a byte, or the
    // text's end where fewer than sixteen are left: there the bytes are looked at one by one.
    template <class Wanted>
    size_t skipBlocks(size_t from, const Wanted& wanted) const {
        for (; from + 16 <= text_.size(); from += 16)
            if (const int mask = wanted(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text_.data() + from))))
                return from + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        return from;
    }
#endif

    // The first '"' at or after `from`, or the text's end.
    size_t nextQuote(size_t from) const {
#ifdef __SSE2__
        from = skipBlocks(from, [](__m128i bytes) {
            return _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
        });
#endif
        while (from < text_.size() && text_[from] != '"') ++from;
        return from;
    }

    // The first '"', '{', '}', '[' or ']' at or after `from`, or the text's end. The
    // brackets differ from the braces only in the bit 0x20, which maps nothing else onto them.
    size_t nextBracketOrQuote(size_t from) const {
#ifdef __SSE2__
        from = skipBlocks(from, [](__m128i bytes) {
            const __m128i folded = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
            return _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                                  _mm_or_si128(_mm_cmpeq_epi8(folded, _mm_set1_epi8('{')),
                                                               _mm_cmpeq_epi8(folded, _mm_set1_epi8('}')))));
        });
#endif
        while (from < text_.size()) {
            const char c = text_[from];
            if (c == '"' || c == '{' || c == '}' || c == '[' || c == ']') break;
            ++from;
        }
        return from;
    }

    std::string_view text_;
    size_t at_ = 0;
};

// The elements of the array whose '[' `structure` has just taken, and past its ']'.
std::vector<std::string_view> elementsOne(Structure& structure) {
    std::vector<std::string_view> elements;
    if (!structure.take(']')) {
        do elements.push_back(structure.value());
        while (structure.take(','));
        structure.expect(']');
    }
    return elements;
}

// How a walk over a stretch of an array ended.
enum class Walked { atStop, atEnd, lost };

// The elements of one stretch of an array, walked as elementsOne walks them from `begin`,
// an element's start, up to the element that starts at `stop` or the array's end (`end`
// is then past its ']'). Lost when the walk passes `stop` or meets anything out of place.
Walked elementsBetween(std::string_view text, size_t begin, size_t stop, std::vector<std::string_view>& elements,
                       size_t& end) {
    Structure walk(text, begin);
    try {
        while (true) {
            walk.peek();
            if (walk.at() >= stop) return walk.at() == stop ? Walked::atStop : Walked::lost;
            elements.push_back(walk.value());
            if (walk.take(',')) continue;
            if (!walk.take(']')) return Walked::lost;
            end = walk.at();
            return Walked::atEnd;
        }
    } catch (const SyntaxError&) {
        return Walked::lost;
    }
}

// Where an element seems to start after `from`: an object after "}," (white space
// between). Only a guess: the text may be inside a string.
std::optional<size_t> likelyElementStart(std::string_view text, size_t from) {
    for (size_t at = from; at < text.size();) {
        const void* comma = std::memchr(text.data() + at, ',', text.size() - at);
        if (!comma) return std::nullopt;
        const size_t c = static_cast<size_t>(static_cast<const char*>(comma) - text.data());
        at = c + 1;
        size_t before = c;
        while (before > from && Structure::isSpace(text[before - 1])) --before;
        if (before == from || text[before - 1] != '}') continue;
        size_t after = c + 1;
        while (after < text.size() && Structure::isSpace(text[after])) ++after;
        if (after < text.size() && text[after] == '{') return after;
    }
    return std::nullopt;
}

// Long arrays are walked in stretches on several threads, each from a guessed element
// start; the guesses hold when each stretch's walk ends exactly where the next begins,
// and the elements are then those of one walk. Otherwise, or when anything is out of
// place, the array is walked again from its start on one thread.
constexpr size_t bytesPerStretch = size_t{1} << 20;

std::vector<std::string_view> arrayElements(Structure& structure, size_t threads) {
    const std::string_view text = structure.text();
    if (structure.peek() == ']' || threads < 2) return elementsOne(structure);
    const size_t begin = structure.at();
    const size_t stretches = std::min(threads, (text.size() - begin) / bytesPerStretch);
    std::vector<size_t> starts{begin};
    for (size_t i = 1; i < stretches; ++i) {
        const size_t guess = begin + (text.size() - begin) * i / stretches;
        if (guess <= starts.back()) continue;
        const auto start = likelyElementStart(text, guess);
        if (!start) break;
        if (*start > starts.back()) starts.push_back(*start);
    }
    if (starts.size() < 2) return elementsOne(structure);

    std::vector<std::vector<std::string_view>> parts(starts.size());
    std::vector<Walked> walked(starts.size(), Walked::lost);
    std::vector<size_t> ends(starts.size(), 0);
    larkspur::runEach(starts.size(), [&](size_t i) {
        const size_t stop = i + 1 < starts.size() ? starts[i + 1] : text.size() + 1;
        walked[i] = elementsBetween(text, starts[i], stop, parts[i], ends[i]);
    });
    // The stretches up to the one that met the array's end, each ending where the next begins.
    size_t used = 0;
    while (used < starts.size() && walked[used] == Walked::atStop) ++used;
    if (used == starts.size() || walked[used] != Walked::atEnd) return elementsOne(structure);
    const size_t end = ends[used];
    std::vector<std::string_view> elements;
    size_t count = 0;
    for (size_t i = 0; i <= used; ++i) count += parts[i].size();
    elements.reserve(count);
    for (size_t i = 0; i <= used; ++i) elements.insert(elements.end(), parts[i].begin(), parts[i].end());
    structure = Structure(text, end);
    return elements;
}

}  // namespace

Text::Text(const FolderFile& file) : copy_(static_cast<size_t>(file.size())) {
    const size_t size = copy_.size();
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(file.fd(), copy_.data() + done, size - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw std::runtime_error(std::strerror(errno));
        if (got == 0) throw std::runtime_error("it changed while it was read");
        done += static_cast<size_t>(got);
    }
    // Bytes of a file rewritten meanwhile may be half of each version.
    if (!file.unchanged()) throw std::runtime_error("it changed while it was read");
}

std::string syntaxFailure(std::string_view text, simdjson::error_code error) {
    try {
        SyntaxCheck check;
        larkspur::ReadJson::sax_parse(text.begin(), text.end(), &check);
    } catch (const larkspur::ReadJson::exception& e) {
        return std::string("dataCorrupted: ") + e.what();
    }
    // Text that is JSON but beyond what the parser takes (nesting or a number too large).
    return std::string("dataCorrupted: ") + simdjson::error_message(error);
}

dom::element parseWhole(dom::parser& parser, std::string_view raw) {
    return need(parser.parse(raw.data(), raw.size(), false));
}

void walkMembers(simdjson::padded_string_view body, std::string_view listKey, size_t threads,
                 const std::function<void(const Member&)>& each) {
    Structure structure(body);
    if (structure.peek() != '{') {
        dom::parser whole = larkspur::FastJson::makeParser();
        larkspur::JsonRules::mismatch("an object", larkspur::FastJson::typeName(
                                                       parseWhole(whole, std::string_view(body.data(), body.size()))));
    }
    dom::parser keys = larkspur::FastJson::makeParser();
    structure.expect('{');
    if (!structure.take('}')) {
        do {
            if (structure.peek() != '"') throw SyntaxError{simdjson::TAPE_ERROR};
            Member member{.key = need(parseWhole(keys, structure.value()).get_string())};
            structure.expect(':');
            std::vector<std::string_view> elements;
            if (member.key == listKey && structure.peek() == '[') {
                structure.expect('[');
                elements = arrayElements(structure, threads);
                member.elements = &elements;
            } else {
                member.value = structure.value();
            }
            each(member);
        } while (structure.take(','));
        structure.expect('}');
    }
    if (structure.peek() != -1) throw SyntaxError{simdjson::TRAILING_CONTENT};
}

}  // namespace platform::photos::LibraryJson
