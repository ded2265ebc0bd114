/*
 * Turns a parsed metrics document into per-size changes for a FontPackage, collecting every
 * problem instead of stopping at the first. read accepts sizes either as an array of objects with
 * "size" or as an object keyed by size. Each entry passes through acceptsSize and readSize.
 * readSize starts from empty data when "records" lists every record, and from the package's loaded
 * data otherwise. readTrailer, readRecords or readCodes then fill the change, and readRecord
 * applies FieldReader to each field. checkPages looks up the page file of each shader name the
 * document sets. Changes collect in `sizes`, sorted by size, and are meant to be used only when
 * read returns true.
 */
#include "MetricsImport.h"

#include "charset/CharacterText.h"
#include "format/RecordFields.h"
#include "format/EngineNames.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <sys/stat.h>

namespace glyphkiln {

namespace {

// Keys the inspector prints about a file that describe it rather than set it.
const std::vector<std::string> descriptiveKeys = {"size", "file", "present", "bytes", "loaded"};
// Any of these keys in a size entry makes readSize build a change. An entry that holds only
// descriptiveKeys is accepted and changes nothing.
const std::vector<std::string> valueKeys = {"glyphScale", "name", "records", "codes"};

std::string recordPlace(int32_t size, int32_t code)
{
    return fontDataFileName(size) + ", code " + describeCharacter(code);
}

std::vector<std::string> recordKeys()
{
    // "code" comes first, then each field name in the order forEachRecordField visits a default
    // GlyphRecord. readRecord accepts exactly these keys.
    std::vector<std::string> keys = {"code"};
    GlyphRecord record;
    forEachRecordField(record, [&](const char* name, const auto&) { keys.push_back(name); });
    return keys;
}

// What a value is, for "expected ..., found ..." messages.
std::string found(const JsonValue& value)
{
    switch (value.type) {
    // Numbers show their text as written, so 1.50 is quoted as 1.50, not 1.5.
    case JsonValue::Type::number: return "the number " + value.text;
    case JsonValue::Type::string: return "the string \"" + value.text + "\"";
    case JsonValue::Type::boolean: return value.boolean ? "true" : "false";
    default: return value.typeName();
    }
}

std::string expected(const std::string& what, const JsonValue& value)
{
    return "expected " + what + ", found " + found(value);
}

// A whole number written without fraction or exponent, in [minimum, maximum].
std::string readInteger(const JsonValue& value, int64_t minimum, int64_t maximum, int64_t& result)
{
    // The character filter turns away "1.0", "1e3" and "+1" as not integers. Text that passes the
    // filter but is not one clean number, or that overflows int64, fails in from_chars and gets
    // the range message. For example, -1 for a uint32 field gives "-1 does not fit 32 bits (0 to
    // 4294967295)".
    if (value.type != JsonValue::Type::number || value.text.find_first_not_of("-0123456789") != std::string::npos)
        return expected("an integer", value);
    const char* end = value.text.data() + value.text.size();
    const auto [stop, error] = std::from_chars(value.text.data(), end, result);
    if (error != std::errc() || stop != end || result < minimum || result > maximum)
        return value.text + " does not fit 32 bits (" + std::to_string(minimum) + " to " + std::to_string(maximum) +
               ")";
    return std::string();
}

// A single-precision number, read to the float nearest the decimal text so
// that a value the inspector printed with nine digits comes back bit for bit.
std::string readFloat(const JsonValue& value, float& result)
{
    if (value.type != JsonValue::Type::number)
        return expected("a number", value);
    const char* end = value.text.data() + value.text.size();
    // from_chars rounds to the nearest float, so "0.1" yields the float nearest 0.1. A value
    // beyond float range fails with result_out_of_range. NaN and Infinity, which from_chars
    // accepts, fail the isfinite test.
    const auto [stop, error] = std::from_chars(value.text.data(), end, result);
    if (error != std::errc() || stop != end || !std::isfinite(result))
        return value.text + " is not a finite single-precision number";
    return std::string();
}

// Called once per record field. Overload resolution on the field's type picks the check. Each
// overload returns the problem text, which is empty when the value was taken.
struct FieldReader {
    const JsonValue& value;

    std::string operator()(int32_t& field) const
    {
        int64_t number = 0;
        std::string problem = readInteger(value, std::numeric_limits<int32_t>::min(),
                                          std::numeric_limits<int32_t>::max(), number);
        field = int32_t(number);
        return problem;
    }

    std::string operator()(uint32_t& field) const
    {
        int64_t number = 0;
        std::string problem = readInteger(value, 0, std::numeric_limits<uint32_t>::max(), number);
        field = uint32_t(number);
        return problem;
    }

    // Texture coordinates: fractions of the page.
    std::string operator()(float& field) const
    {
        std::string problem = readFloat(value, field);
        // The negated test would also catch NaN, and 1.0 itself is allowed. For example, 1.0001
        // gives "1.0001 lies outside [0, 1]".
        if (problem.empty() && !(field >= 0.0f && field <= 1.0f))
            problem = value.text + " lies outside [0, 1]";
        return problem;
    }

    std::string operator()(std::string& field) const
    {
        if (value.type != JsonValue::Type::string)
            return expected("a string", value);
        // A rejected name leaves the field as it was.
        const std::string problem = shaderNameProblem(value.text);
        if (!problem.empty())
            return "\"" + value.text + "\" " + problem;
        field = value.text;
        return std::string();
    }
};

// A size or code written as a JSON key: plain decimal digits.
bool parseKey(const std::string& key, int32_t maximum, int32_t& result)
{
    // At most nine digits keep stoi inside int32, since 999999999 is below 2^31. Leading zeros are
    // refused so each number has one spelling. For example, "256" with maximum 255 parses but
    // returns false, and "07" fails. "0" passes here.
    if (key.empty() || key.size() > 9 || key.find_first_not_of("0123456789") != std::string::npos ||
        (key.size() > 1 && key[0] == '0'))
        return false;
    result = std::stoi(key);
    return result <= maximum;
}

// A "size" or "code" beside a key that already says it must say the same.
bool contradicts(const JsonValue* given, const std::string& key)
{
    // The number's text is compared with the key. So "size": 12.0 beside the key "12" is a
    // contradiction, and so is the string "12". An absent value never contradicts.
    return given != nullptr && (given->type != JsonValue::Type::number || given->text != key);
}

} // namespace

MetricsImport::MetricsImport(const FontPackage& package) : package(package) {}

// Problems past the first `reportedProblems` are only counted: a document
// with millions of them must not take memory or time to print them all.
void MetricsImport::report(const std::string& where, const std::string& message)
{
    // `found` holds at most reportedProblems messages; `more` counts the rest.
    if (found.size() < reportedProblems)
        found.push_back(where + ": " + message);
    else
        ++more;
}

void MetricsImport::checkKeys(const JsonValue& object, const std::vector<std::string>& allowed,
                              const std::string& where)
{
    // A repeated unknown key is reported as unknown each time. Only allowed keys are checked for
    // duplicates.
    std::set<std::string> seen;
    for (const JsonMember& member : object.members) {
        if (std::find(allowed.begin(), allowed.end(), member.key) == allowed.end())
            report(where + ", " + member.key, "unknown key");
        else if (!seen.insert(member.key).second)
            report(where + ", " + member.key, "given more than once");
    }
}

bool MetricsImport::read(const JsonValue& document)
{
    // All state is reset, so one MetricsImport can read several documents.
    found.clear();
    more = 0;
    sizes.clear();
    if (document.type != JsonValue::Type::object) {
        report("document", expected("an object with \"sizes\"", document));
        return false;
    }
    // Unknown top-level keys are reported, but reading continues, so one run lists every problem.
    checkKeys(document, {"directory", "sizes"}, "document");
    const JsonValue* list = document.member("sizes");
    if (list == nullptr)
        report("sizes", "missing");
    else if (list->type == JsonValue::Type::array)
        readSizeList(*list);
    else if (list->type == JsonValue::Type::object)
        readSizeMap(*list);
    else
        report("sizes", expected("an array or an object", *list));
    // This is added only when nothing else went wrong, so a document whose sizes all failed is not
    // also reported as changing nothing.
    if (found.empty() && sizes.empty())
        report("sizes", "the document changes no size");
    // No two changes share a size, because acceptsSize refuses any size already in `sizes`.
    std::sort(sizes.begin(), sizes.end(), [](const SizeChange& a, const SizeChange& b) { return a.size < b.size; });
    // On false, `sizes` may still hold the changes that did parse.
    return found.empty();
}

void MetricsImport::readSizeList(const JsonValue& list)
{
    for (size_t index = 0; index < list.items.size(); ++index) {
        const JsonValue& entry = list.items[index];
        const std::string where = "sizes[" + std::to_string(index) + "]";
        // member returns null for a non-object, since such a value has no members. That is why
        // "size" can be looked up before the type test.
        const JsonValue* size = entry.member("size");
        int64_t number = 0;
        // A list entry's size must lie in 1 to INT32_MAX. Whether the package has that size is
        // checked later, in acceptsSize.
        if (entry.type != JsonValue::Type::object)
            report(where, expected("an object", entry));
        else if (size == nullptr)
            report(where + ", size", "missing");
        else if (const std::string problem = readInteger(*size, 1, std::numeric_limits<int32_t>::max(), number);
                 !problem.empty())
            report(where + ", size", problem);
        else
            readSize(int32_t(number), entry);
    }
}

void MetricsImport::readSizeMap(const JsonValue& map)
{
    for (const JsonMember& member : map.members) {
        int32_t size = 0;
        // parseKey admits "0", so size 0 is refused here.
        if (!parseKey(member.key, std::numeric_limits<int32_t>::max(), size) || size == 0)
            report("sizes, \"" + member.key + "\"", "not a point size in decimal");
        else if (member.value.type != JsonValue::Type::object)
            report(fontDataFileName(size), expected("an object", member.value));
        else
            readSize(size, member.value);
    }
}

// The checks of a size entry as a whole; false when its content is not to be read.
bool MetricsImport::acceptsSize(int32_t size, const JsonValue& entry, const std::string& where)
{
    // A size the package has no entry for is refused, and the message names the three
    // engineFontSizes.
    if (package.find(size) == nullptr) {
        report(where, "the engine loads only " + fontDataFileName(engineFontSizes[0]) + ", " +
                          fontDataFileName(engineFontSizes[1]) + " and " + fontDataFileName(engineFontSizes[2]));
        return false;
    }
    // Only sizes already pushed into `sizes` count as earlier ones.
    for (const SizeChange& earlier : sizes) {
        if (earlier.size == size) {
            report(where, "the document gives this size more than once");
            return false;
        }
    }
    std::vector<std::string> allowed = descriptiveKeys;
    allowed.insert(allowed.end(), valueKeys.begin(), valueKeys.end());
    checkKeys(entry, allowed, where);
    // A "size" member is allowed beside the map key or list entry, but it must repeat that size
    // exactly as written.
    if (const JsonValue* given = entry.member("size"); contradicts(given, std::to_string(size)))
        report(where + ", size", expected(std::to_string(size), *given));
    // Giving both keys is refused before either one is read.
    if (entry.member("records") != nullptr && entry.member("codes") != nullptr) {
        report(where, "give either \"records\" (every record) or \"codes\" (some of them), not both");
        return false;
    }
    return true;
}

void MetricsImport::readSize(int32_t size, const JsonValue& entry)
{
    const std::string where = fontDataFileName(size);
    if (!acceptsSize(size, entry, where))
        return;
    const bool changesSomething =
        std::any_of(valueKeys.begin(), valueKeys.end(), [&](const std::string& key) { return entry.member(key); });
    if (!changesSomething)
        return;

    const JsonValue* records = entry.member("records");
    const JsonValue* codes = entry.member("codes");
    const PackageSize* current = package.find(size);
    SizeChange change;
    change.size = size;
    change.fileName = where;
    // With "records", the change starts from default data, and every record, glyphScale and name
    // must be given. Otherwise it starts from the package's current data and only the named fields
    // change.
    const bool complete = records != nullptr;
    if (!complete) {
        // A partial change needs data to start from, so a size whose file did not load is refused.
        if (!current->loaded)
            return report(where, "the package has no readable file of this size to change; give all its "
                                 "\"records\", \"glyphScale\" and \"name\"");
        change.data = current->data;
    }
    // The trailer is read first, so its problems are reported before those of the records.
    readTrailer(change, entry, where, complete);
    if (complete)
        readRecords(change, *records, where);
    else if (codes != nullptr)
        readCodes(change, *codes, where);
    // The change is pushed even after problems were reported, so a later entry with the same size
    // is caught as a duplicate.
    sizes.push_back(std::move(change));
}

void MetricsImport::readTrailer(SizeChange& change, const JsonValue& entry, const std::string& where, bool complete)
{
    const JsonValue* scale = entry.member("glyphScale");
    if (scale != nullptr) {
        std::string problem = readFloat(*scale, change.data.glyphScale);
        // The negated test refuses 0 and negative values; readFloat has already refused NaN and
        // infinities. For example, 0 gives "0 is not above 0".
        if (problem.empty() && !(change.data.glyphScale > 0.0f))
            problem = scale->text + " is not above 0";
        if (!problem.empty())
            report(where + ", glyphScale", problem);
    } else if (complete) {
        report(where + ", glyphScale", "missing");
    }
    const JsonValue* name = entry.member("name");
    if (name != nullptr) {
        if (name->type != JsonValue::Type::string)
            report(where + ", name", expected("a string", *name));
        else if (name->text.size() > fontNameBytes || name->text.find('\0') != std::string::npos)
            report(where + ", name", "\"" + name->text + "\" does not fit the " + std::to_string(fontNameBytes) +
                                         "-byte field without a zero byte");
        else
            change.data.name = name->text;
    } else if (complete) {
        report(where + ", name", "missing");
    }
}

void MetricsImport::readRecords(SizeChange& change, const JsonValue& records, const std::string& where)
{
    // A non-array stops here, before any per-code "no record" reports and before the page check.
    if (records.type != JsonValue::Type::array)
        return report(where + ", records", expected("an array of " + std::to_string(glyphRecordCount) + " records",
                                                    records));
    std::vector<bool> given(glyphRecordCount, false);
    std::vector<int32_t> named;
    for (size_t index = 0; index < records.items.size(); ++index) {
        const JsonValue& record = records.items[index];
        const std::string place = where + ", records[" + std::to_string(index) + "]";
        const JsonValue* code = record.member("code");
        int64_t number = 0;
        if (record.type != JsonValue::Type::object) {
            report(place, expected("an object", record));
        } else if (code == nullptr) {
            report(place + ", code", "missing");
        } else if (const std::string problem = readInteger(*code, 0, int64_t(glyphRecordCount) - 1, number);
                   !problem.empty()) {
            // An out-of-range or non-integer code gets the fixed 0-to-255 message instead of
            // readInteger's text.
            report(place + ", code", expected("a code from 0 to 255", *code));
        } else if (given[size_t(number)]) {
            // Later duplicates are reported and skipped, so the first record of a code is the one
            // read.
            report(recordPlace(change.size, int32_t(number)), "given by more than one record");
        } else {
            given[size_t(number)] = true;
            named.push_back(int32_t(number));
            readRecord(change.data.glyphs[size_t(number)], record, recordPlace(change.size, int32_t(number)), true);
        }
    }
    // Each absent code is reported separately. When many are absent, report keeps only the first
    // reportedProblems messages and counts the rest.
    for (size_t code = 0; code < glyphRecordCount; ++code)
        if (!given[code])
            report(recordPlace(change.size, int32_t(code)),
                   "no record; a size given by \"records\" needs all " + std::to_string(glyphRecordCount) +
                       " (give \"codes\" to change only some)");
    // Every code that was read is passed on, because a complete record must set every field,
    // shaderName among them.
    checkPages(change, named);
}

void MetricsImport::readCodes(SizeChange& change, const JsonValue& codes, const std::string& where)
{
    if (codes.type != JsonValue::Type::object)
        return report(where + ", codes", expected("an object keyed by code", codes));
    std::vector<int32_t> named;
    std::set<int32_t> seen;
    for (const JsonMember& member : codes.members) {
        int32_t code = 0;
        // Keys must be decimal, with no leading zeros, and no larger than glyphRecordCount - 1.
        if (!parseKey(member.key, int32_t(glyphRecordCount) - 1, code)) {
            report(where + ", codes, \"" + member.key + "\"", "not a code from 0 to 255 in decimal");
            continue;
        }
        const std::string place = recordPlace(change.size, code);
        // The reader keeps repeated object keys, so a second occurrence of a code is reported
        // here.
        if (!seen.insert(code).second) {
            report(place, "given more than once");
        } else if (member.value.type != JsonValue::Type::object) {
            report(place, expected("an object of fields", member.value));
        } else {
            if (const JsonValue* given = member.value.member("code"); contradicts(given, member.key))
                report(place + ", code", expected(member.key, *given));
            // Only the fields present are changed; the others keep the package's values.
            readRecord(change.data.glyphs[size_t(code)], member.value, place, false);
            // Only codes whose shaderName this document sets are page-checked.
            if (member.value.member("shaderName") != nullptr)
                named.push_back(code);
        }
    }
    checkPages(change, named);
}

void MetricsImport::readRecord(GlyphRecord& record, const JsonValue& object, const std::string& where, bool complete)
{
    // Built on the first call and shared by all later calls.
    static const std::vector<std::string> keys = recordKeys();
    checkKeys(object, keys, where);
    forEachRecordField(record, [&](const char* name, auto& field) {
        const JsonValue* value = object.member(name);
        if (value == nullptr) {
            if (complete)
                report(where + ", " + name, "missing");
            return;
        }
        // The generic lambda receives each field with its own type, so the matching FieldReader
        // overload runs.
        const std::string problem = FieldReader{*value}(field);
        if (!problem.empty())
            report(where + ", " + name, problem);
    });
}

// Each page file is reported once per size, at the first code that names it.
void MetricsImport::checkPages(const SizeChange& change, const std::vector<int32_t>& codesWithNames)
{
    std::set<std::string> checked;
    for (int32_t code : codesWithNames) {
        const std::string& shaderName = change.data.glyphs[size_t(code)].shaderName;
        // Names that fail shaderNameProblem are skipped. The set keeps any name from being looked
        // up twice for the same size.
        if (!shaderNameProblem(shaderName).empty() || !checked.insert(shaderName).second)
            continue;
        // Only the TGA page is looked for. The message shows its path through package.shown.
        if (!package.hasTgaPage(shaderName))
            report(recordPlace(change.size, code) + ", shaderName",
                   "page file " + package.shown(package.pagePath(shaderName, PageFormat::tga)) + " does not exist");
    }
}

} // namespace glyphkiln
