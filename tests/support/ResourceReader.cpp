/*
 * Loads a program file as data and reads its resources as raw bytes, then decodes three formats by
 * hand: extended dialog templates (type 5), string table blocks (type 6) and the version block
 * (type 16). The Cursor returns zero-filled values for reads past the end while still advancing,
 * so each parser keeps going and reports overrun once through Inside() instead of checking every
 * field. Version nodes are parsed recursively, each child bounded by its own length field.
 */
#include "ResourceReader.h"

#include <cstring>

namespace {

// Moves through a byte range. Its position may pass the end, after which every Take gives zero,
// and Inside tells whether it stayed within range.
class Cursor {
public:
    Cursor(const uint8_t* data, size_t size) : m_begin(data), m_at(data), m_end(data + size) {}

    template <class T>
    T Take()
    {
        T value{};
        // Reads only when the whole value fits but advances anyway, so a short buffer yields zeros
        // and leaves the cursor past the end for Inside to catch.
        if (m_at + sizeof(T) <= m_end)
            std::memcpy(&value, m_at, sizeof(T));
        m_at += sizeof(T);
        return value;
    }

    std::wstring TakeText()
    {
        std::wstring text;
        // Reads UTF-16 units up to the zero terminator, which is consumed but not kept. Past the
        // end Take yields 0, which also ends the loop.
        for (WCHAR unit = Take<WCHAR>(); unit != 0 && m_at <= m_end; unit = Take<WCHAR>())
            text += unit;
        return text;
    }

    // A name that is either a string or 0xFFFF and a number.
    void TakeNameOrNumber(std::wstring& text, WORD& number)
    {
        const WORD first = Take<WORD>();
        // 0xFFFF means a number follows in the next word, and a zero word means no name, leaving
        // both outputs untouched. Any other word is the first unit of a string, so the cursor
        // steps back to read it whole.
        if (first == 0xFFFF) {
            number = Take<WORD>();
        } else if (first != 0) {
            m_at -= sizeof(WORD);
            text = TakeText();
        }
    }

    void Skip(size_t bytes) { m_at += bytes; }

    void AlignTo(size_t boundary)
    {
        const size_t offset = static_cast<size_t>(m_at - m_begin);
        // Rounds the offset from the buffer start up to a multiple of boundary: offset 37 with
        // boundary 4 gives 40, and 40 stays 40.
        m_at = m_begin + (offset + boundary - 1) / boundary * boundary;
    }

    const uint8_t* At() const { return m_at; }
    size_t Offset() const { return static_cast<size_t>(m_at - m_begin); }
    bool Inside() const { return m_at <= m_end; }

private:
    const uint8_t* m_begin;
    const uint8_t* m_at;
    const uint8_t* m_end;
};

// One node is three header words (length, value length, type), the key, the value aligned to 4,
// and then children up to the node's end. Each child is parsed from its own sub-range, so it
// cannot read past its stated length.
VersionNode ParseVersionNode(const uint8_t* data, size_t size)
{
    Cursor cursor(data, size);
    VersionNode node;
    const WORD length = cursor.Take<WORD>();
    const WORD valueLength = cursor.Take<WORD>();
    node.type = cursor.Take<WORD>();
    node.key = cursor.TakeText();
    cursor.AlignTo(4);
    // Text values count their length in UTF-16 units, binary ones in bytes.
    const size_t valueBytes = node.type == 1 ? valueLength * sizeof(WCHAR) : valueLength;
    // The stated length is clamped to the buffer, so an oversized length field cannot carry the
    // parse beyond the data.
    const size_t end = length < size ? length : size;
    // A value that would cross the end stays empty, but the cursor still skips over it.
    if (cursor.Offset() + valueBytes <= end)
        node.value.assign(cursor.At(), cursor.At() + valueBytes);
    cursor.Skip(valueBytes);
    cursor.AlignTo(4);
    // A child needs at least its three header words (6 bytes). A zero child length would never
    // advance, and an overlong one would cross the node's end, so either stops the loop.
    while (cursor.Offset() + 6 <= end) {
        const size_t childLength = *reinterpret_cast<const WORD*>(cursor.At());
        if (childLength == 0 || cursor.Offset() + childLength > end)
            break;
        node.children.push_back(ParseVersionNode(cursor.At(), childLength));
        cursor.Skip(childLength);
        cursor.AlignTo(4);
    }
    return node;
}

} // namespace

// Linear search that returns the first child with that key, or nullptr. The pointer refers into
// children and holds only while the node is unchanged.
const VersionNode* VersionNode::Child(const std::wstring& name) const
{
    for (const VersionNode& child : children)
        if (child.key == name)
            return &child;
    return nullptr;
}

std::wstring VersionNode::Text() const
{
    // The bytes are read as UTF-16, and the division drops an odd trailing byte. Trailing zero
    // units are then trimmed, so 10 bytes ending in one zero unit give 4 characters.
    std::wstring text(reinterpret_cast<const WCHAR*>(value.data()), value.size() / sizeof(WCHAR));
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

// Loaded as a data file and image resource, so no code in the file runs. On failure the module is
// null, which Loaded() reports.
ResourceReader::ResourceReader(const char* path)
    : m_module(LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
{
}

ResourceReader::~ResourceReader()
{
    if (m_module)
        FreeLibrary(m_module);
}

std::vector<uint8_t> ResourceReader::Bytes(LPCWSTR type, LPCWSTR name, LANGID language) const
{
    HRSRC found = FindResourceExW(m_module, type, name, language);
    if (!found)
        return {};
    // The bytes are copied out, so the result does not depend on the module staying loaded.
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(m_module, found)));
    return std::vector<uint8_t>(data, data + SizeofResource(m_module, found));
}

std::vector<LANGID> ResourceReader::Languages(LPCWSTR type, LPCWSTR name) const
{
    std::vector<LANGID> languages;
    // The vector's address travels through the LONG_PTR parameter. The capture-free lambda
    // converts to the callback pointer type.
    EnumResourceLanguagesW(
        m_module, type, name,
        [](HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR list) -> BOOL {
            // Returning TRUE keeps the enumeration going through every language.
            reinterpret_cast<std::vector<LANGID>*>(list)->push_back(language);
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&languages));
    return languages;
}

std::vector<std::wstring> ResourceReader::Names(LPCWSTR type) const
{
    std::vector<std::wstring> names;
    EnumResourceNamesW(
        m_module, type,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR list) -> BOOL {
            auto* found = reinterpret_cast<std::vector<std::wstring>*>(list);
            // Numbered names are written as "#" followed by the decimal number, e.g. "#102".
            if (IS_INTRESOURCE(name))
                found->push_back(L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name)));
            else
                found->push_back(name);
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&names));
    return names;
}

bool ResourceReader::Dialog(WORD id, LANGID language, DialogTemplateEx& dialog) const
{
    // 26 bytes is the fixed part of the extended header: two words, three double words, the item
    // count and four coordinates.
    const auto bytes = Bytes(MAKEINTRESOURCEW(5), MAKEINTRESOURCEW(id), language);
    if (bytes.size() < 26)
        return false;
    Cursor cursor(bytes.data(), bytes.size());
    const WORD version = cursor.Take<WORD>();
    const WORD signature = cursor.Take<WORD>();
    // Only version 1 with signature 0xFFFF, the extended template, is read; any other layout
    // returns false.
    if (version != 1 || signature != 0xFFFF)
        return false;
    cursor.Take<DWORD>();  // help id
    dialog.exStyle = cursor.Take<DWORD>();
    dialog.style = cursor.Take<DWORD>();
    const WORD count = cursor.Take<WORD>();
    dialog.x = cursor.Take<short>();
    dialog.y = cursor.Take<short>();
    dialog.cx = cursor.Take<short>();
    dialog.cy = cursor.Take<short>();
    WORD unusedNumber = 0;
    cursor.TakeNameOrNumber(dialog.menu, unusedNumber);
    cursor.TakeNameOrNumber(dialog.windowClass, unusedNumber);
    dialog.title = cursor.TakeText();
    // The font fields are present only when the style asks for a font.
    if (dialog.style & (DS_SETFONT | DS_SHELLFONT)) {
        dialog.pointSize = cursor.Take<WORD>();
        dialog.weight = cursor.Take<WORD>();
        dialog.italic = cursor.Take<BYTE>();
        dialog.charset = cursor.Take<BYTE>();
        dialog.typeface = cursor.TakeText();
    }
    // Each item starts on a 4-byte boundary, and the loop stops early once the cursor has run off
    // the end.
    for (WORD i = 0; i < count && cursor.Inside(); ++i) {
        cursor.AlignTo(4);
        TemplateControl control;
        cursor.Take<DWORD>();  // help id
        control.exStyle = cursor.Take<DWORD>();
        control.style = cursor.Take<DWORD>();
        control.x = cursor.Take<short>();
        control.y = cursor.Take<short>();
        control.cx = cursor.Take<short>();
        control.cy = cursor.Take<short>();
        control.id = cursor.Take<DWORD>();
        cursor.TakeNameOrNumber(control.className, control.classAtom);
        cursor.TakeNameOrNumber(control.text, control.textResource);
        // The creation-data length word is followed by that many bytes, which are skipped unread.
        cursor.Skip(cursor.Take<WORD>());  // creation data
        dialog.controls.push_back(control);
    }
    // True only if every read stayed within the bytes. A truncated template returns false, though
    // some fields may already be filled.
    return cursor.Inside();
}

bool ResourceReader::String(UINT id, LANGID language, std::wstring& text) const
{
    // Strings are stored 16 to a block: block id / 16 + 1 holds entry id % 16, so id 35 is index 3
    // of block 3. Each entry is a length word followed by that many UTF-16 units, with no
    // terminator.
    const auto bytes = Bytes(MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(id / 16 + 1), language);
    Cursor cursor(bytes.data(), bytes.size());
    for (UINT index = 0; index < 16 && cursor.Inside(); ++index) {
        const WORD length = cursor.Take<WORD>();
        std::wstring entry;
        for (WORD unit = 0; unit < length; ++unit)
            entry += cursor.Take<WCHAR>();
        if (index == id % 16) {
            text = entry;
            // An empty entry counts as missing, even though text is set.
            return cursor.Inside() && length > 0;
        }
    }
    return false;
}

bool ResourceReader::Version(LANGID language, VersionNode& root) const
{
    // The version resource is named 1.
    const auto bytes = Bytes(MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1), language);
    if (bytes.empty())
        return false;
    // There is no check beyond non-empty bytes, so a malformed block gives a partial tree and
    // still returns true.
    root = ParseVersionNode(bytes.data(), bytes.size());
    return true;
}
