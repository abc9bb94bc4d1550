// The resources as they stand in the built program file, checked byte for
// byte where their layout is fixed.
#include "ResourceReader.h"
#include "WindowQueries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

// The sublanguage bits are zero, so these are the language-neutral forms that the program's texts,
// dialogs and version blocks are stored under.
constexpr LANGID kChinese = 0x0004;
constexpr LANGID kEnglish = 0x0009;
// Ordinals that a dialog template stores in place of a class name for the predefined button and
// static classes.
constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kStaticAtom = 0x0082;

class BuiltResources : public testing::Test {
protected:
    ResourceReader program{"RZ481UpdateTool.exe"};

    // Asserting in SetUp skips the test body, so no check runs against an unloaded file.
    void SetUp() override { ASSERT_TRUE(program.Loaded()) << "the updater is built into the test folder"; }
};

// The order of the reported languages, and any repeats, do not matter to the comparisons.
std::set<LANGID> AsSet(const std::vector<LANGID>& languages)
{
    return std::set<LANGID>(languages.begin(), languages.end());
}

TEST_F(BuiltResources, TextsAndDialogsExistInChineseAndEnglishOnly)
{
    const std::set<LANGID> both = {kChinese, kEnglish};
    // Types 5, 6 and 16 are the Windows dialog, string-table and version types. String block n
    // holds ids (n - 1) * 16 to n * 16 - 1, so blocks 7 and 8 cover 96-127, which takes in
    // 101-118.
    EXPECT_EQ(both, AsSet(program.Languages(MAKEINTRESOURCEW(5), MAKEINTRESOURCEW(100))));
    EXPECT_EQ(both, AsSet(program.Languages(MAKEINTRESOURCEW(5), MAKEINTRESOURCEW(102))));
    EXPECT_EQ(both, AsSet(program.Languages(MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(7))));
    EXPECT_EQ(both, AsSet(program.Languages(MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(8))));
    EXPECT_EQ(both, AsSet(program.Languages(MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1))));
}

struct StringCase {
    UINT id;
    const char* english;
    const char* chinese;
};

// Set at build time; string 117 embeds it, so that string is checked in its own test instead of in
// kStrings.
const std::string kEmail = RZ481_SUPPORT_EMAIL;

// Each id with its English and Chinese text, compared as UTF-8; a doubled && in a UI string stands
// for one literal ampersand.
const StringCase kStrings[] = {
    {101, "About RZ481 Update Tool", "关于 RZ481 升级工具"},
    {102, "Device upgrades", "升级工具"},
    {103, "Update", "升级"},
    {104, "Exit", "退出"},
    {105, "Feedback", "反馈"},
    {106, "Review && Print", "回放&&打印"},
    {107, "Welcome to KESTRAN's vehicle diagnostic tool !", "欢迎使用Sorvanta汽车诊断工具！"},
    {108, "Updating the main file, Please wait about a minute...", "正在更新主程序文件，大约需要几十秒钟，请稍等……"},
    {109, "Open File", "打开文件"},
    {110, "Fail!", "失败！"},
    {111, "Updating the library file, Please wait a few minutes ...", "正在更新库文件，大约需要几分钟，请稍等……"},
    {112, "update successful,It takes", "升级完成！用时 "},
    {113, "seconds.", "秒。"},
    {114, "Failed to connect the tool!", "USB通信失败！"},
    {115, "There are no DTCs Record in the tool!", "工具中没有故障码记录！"},
    {116, "Getting relevant information, Please wait about a minute...", "获取相关信息中，请稍等..."},
    {118, "No effective feedback data! Please check the correct procedure and read the feedback data again.",
     "未获取到有效的反馈数据！请查看正确的操作步骤，重新反馈数据."},
};

TEST_F(BuiltResources, StringTableHoldsEveryTextInBothLanguages)
{
    for (const StringCase& expected : kStrings) {
        // SCOPED_TRACE tags failures with the id, and the ASSERTs end the test at the first id
        // missing in either language.
        SCOPED_TRACE(expected.id);
        std::wstring english, chinese;
        ASSERT_TRUE(program.String(expected.id, kEnglish, english));
        ASSERT_TRUE(program.String(expected.id, kChinese, chinese));
        EXPECT_EQ(expected.english, WideToUtf8(english));
        EXPECT_EQ(expected.chinese, WideToUtf8(chinese));
    }
}

TEST_F(BuiltResources, FeedbackNoteCarriesTheConfiguredAddress)
{
    std::wstring english, chinese;
    // Both forms must hold the configured address between fixed words; a missing string stops the
    // test before the comparison.
    ASSERT_TRUE(program.String(117, kEnglish, english));
    ASSERT_TRUE(program.String(117, kChinese, chinese));
    EXPECT_EQ("Please send the current directory of the Feedback.bin file to our email:  " + kEmail +
                  ",  we will reply you in time,  and solve the related problems.  Thank you very much!",
              WideToUtf8(english));
    EXPECT_EQ("请把当前目录下的Feedback.bin 文件发送到我司邮箱：" + kEmail + ", 我们会及时回复您，并解决相关问题。谢谢！",
              WideToUtf8(chinese));
}

// Holds both layouts because the Chinese template places some controls differently. A class atom
// of 0 means the class is named, and className is compared instead.
struct ControlCase {
    DWORD id;
    WORD classAtom;            // 0 when the class is named
    const char* className;
    const char* english;
    const char* chinese;
    short x, y, cx, cy;        // English
    short zhX, zhY, zhCx, zhCy;
    DWORD style;
};

// Listed in template order, since the controls are matched by position, not by id.
const ControlCase kMainControls[] = {
    {1, kButtonAtom, "", "Update", "升级", 66, 91, 80, 14, 66, 89, 80, 14, 0x50010001},
    {2, kButtonAtom, "", "Exit", "退出", 194, 91, 80, 14, 194, 89, 80, 14, 0x50010000},
    {1000, 0, "msctls_progress32", "", "", 26, 13, 284, 14, 26, 11, 284, 14, 0x50800000},
    {1001, kStaticAtom, "", "Welcome to KESTRAN's vehicle diagnostic tool !", "欢迎使用Sorvanta汽车诊断工具！",
     28, 39, 282, 11, 28, 37, 275, 12, 0x50020000},
    {1002, kButtonAtom, "", "Review && Print", "回放&&打印", 194, 63, 80, 14, 194, 60, 80, 14, 0x50010000},
    {1003, kButtonAtom, "", "Feedback", "反馈", 66, 63, 80, 14, 66, 60, 80, 14, 0x50010000},
};

void ExpectControl(const ControlCase& expected, const TemplateControl& actual, bool chinese)
{
    SCOPED_TRACE(expected.id);
    EXPECT_EQ(expected.id, actual.id);
    EXPECT_EQ(expected.classAtom, actual.classAtom);
    // The class name is compared without regard to case; for atom controls the expected name is
    // empty.
    EXPECT_STRCASEEQ(expected.className, WideToUtf8(actual.className).c_str());
    EXPECT_EQ(chinese ? expected.chinese : expected.english, WideToUtf8(actual.text));
    EXPECT_EQ(chinese ? expected.zhX : expected.x, actual.x);
    EXPECT_EQ(chinese ? expected.zhY : expected.y, actual.y);
    EXPECT_EQ(chinese ? expected.zhCx : expected.cx, actual.cx);
    EXPECT_EQ(chinese ? expected.zhCy : expected.cy, actual.cy);
    EXPECT_EQ(expected.style, actual.style);
    // Every control checked here carries no extended style.
    EXPECT_EQ(0u, actual.exStyle);
}

// Header fields of an extended dialog template, font block included; italic is always expected to
// be 0, and the menu and class empty.
struct DialogFrame {
    DWORD style;
    DWORD exStyle;
    short cx, cy;
    WORD pointSize;
    WORD weight;
    BYTE charset;
    const wchar_t* typeface;
};

void ExpectFrame(const DialogFrame& expected, const DialogTemplateEx& dialog)
{
    EXPECT_EQ(expected.style, dialog.style);
    EXPECT_EQ(expected.exStyle, dialog.exStyle);
    EXPECT_EQ(expected.cx, dialog.cx);
    EXPECT_EQ(expected.cy, dialog.cy);
    EXPECT_TRUE(dialog.menu.empty());
    EXPECT_TRUE(dialog.windowClass.empty());
    EXPECT_EQ(expected.pointSize, dialog.pointSize);
    EXPECT_EQ(expected.weight, dialog.weight);
    EXPECT_EQ(0, dialog.italic);
    EXPECT_EQ(expected.charset, dialog.charset);
    EXPECT_EQ(expected.typeface, dialog.typeface);
}

TEST_F(BuiltResources, MainDialogTemplateInBothLanguages)
{
    for (LANGID language : {kEnglish, kChinese}) {
        SCOPED_TRACE(language);
        DialogTemplateEx dialog;
        ASSERT_TRUE(program.Dialog(102, language, dialog));
        // Both languages share the frame, the font and the size; only the title and the controls'
        // texts and positions differ.
        ExpectFrame({0x90CC0040, 0x00040000, 340, 150, 10, 700, 0, L"Microsoft Sans Serif"}, dialog);
        EXPECT_EQ(language == kEnglish ? "Device upgrades" : "升级工具", WideToUtf8(dialog.title));
        // Asserted before the loop, so kMainControls[i] stays in range.
        ASSERT_EQ(std::size(kMainControls), dialog.controls.size());
        for (size_t i = 0; i < dialog.controls.size(); ++i)
            ExpectControl(kMainControls[i], dialog.controls[i], language == kChinese);
    }
}

// Both languages place the About box's controls alike.
const ControlCase kAboutName = {0xFFFFFFFF, kStaticAtom, "", "RZ481 Update Tool，Version 1.2", "RZ481 升级工具，1.2 版",
                                42, 14, 114, 8, 42, 14, 114, 8, 0x50020080};
const ControlCase kAboutOk = {1, kButtonAtom, "", "OK", "确定", 113, 41, 50, 14, 113, 41, 50, 14, 0x50030001};

TEST_F(BuiltResources, AboutTemplateInBothLanguages)
{
    for (LANGID language : {kEnglish, kChinese}) {
        SCOPED_TRACE(language);
        const bool chinese = language == kChinese;
        DialogTemplateEx dialog;
        ASSERT_TRUE(program.Dialog(100, language, dialog));
        ExpectFrame({0x80C800C8, 0, 170, 62, 9, 0, 1, L"MS Shell Dlg"}, dialog);
        EXPECT_EQ(chinese ? "关于RZ481 升级工具" : "About RZ481 Update Tool", WideToUtf8(dialog.title));
        // Asserted first, so indices 0 to 3 below are in range.
        ASSERT_EQ(4u, dialog.controls.size());

        // The icon is matched field by field because its text is a resource ordinal, 128, not a
        // string.
        const TemplateControl& icon = dialog.controls[0];
        EXPECT_EQ(kStaticAtom, icon.classAtom);
        EXPECT_EQ(128, icon.textResource);
        EXPECT_EQ(0x50000003u, icon.style);
        EXPECT_EQ(0xFFFFFFFFu, icon.id);
        EXPECT_EQ(14, icon.x);
        EXPECT_EQ(20, icon.cx);

        ExpectControl(kAboutName, dialog.controls[1], chinese);
        ExpectControl(kAboutOk, dialog.controls[3], chinese);

        // Only the presence, style and y of this label are pinned; its text is not compared.
        const TemplateControl& second = dialog.controls[2];
        EXPECT_FALSE(second.text.empty());
        EXPECT_EQ(0x50020000u, second.style);
        EXPECT_EQ(26, second.y);
    }
}

TEST_F(BuiltResources, VersionBlocksInBothLanguages)
{
    for (LANGID language : {kEnglish, kChinese}) {
        SCOPED_TRACE(language);
        VersionNode root;
        ASSERT_TRUE(program.Version(language, root));
        EXPECT_EQ(L"VS_VERSION_INFO", root.key);
        // The root's value must be exactly one VS_FIXEDFILEINFO; memcpy copies it out because the
        // vector's bytes need not be aligned for the struct.
        ASSERT_EQ(sizeof(VS_FIXEDFILEINFO), root.value.size());
        VS_FIXEDFILEINFO fixed;
        std::memcpy(&fixed, root.value.data(), sizeof(fixed));
        EXPECT_EQ(0xFEEF04BDu, fixed.dwSignature);
        EXPECT_EQ(0x00010002u, fixed.dwFileVersionMS);
        EXPECT_EQ(0x00000001u, fixed.dwFileVersionLS);
        EXPECT_EQ(0x00010002u, fixed.dwProductVersionMS);
        EXPECT_EQ(0x00000001u, fixed.dwProductVersionLS);
        EXPECT_EQ(0x3Fu, fixed.dwFileFlagsMask);
        EXPECT_EQ(0u, fixed.dwFileFlags);
        EXPECT_EQ(0x40004u, fixed.dwFileOS);
        EXPECT_EQ(1u, fixed.dwFileType);
        EXPECT_EQ(0u, fixed.dwFileSubtype);

        const VersionNode* strings = root.Child(L"StringFileInfo");
        ASSERT_NE(nullptr, strings);
        // There is exactly one string table, and both languages use the same key for it.
        ASSERT_EQ(1u, strings->children.size());
        const VersionNode& table = strings->children[0];
        EXPECT_EQ(L"040904b0", table.key);
        const bool chinese = language == kChinese;
        const std::pair<const wchar_t*, const char*> entries[] = {
            {L"FileVersion", "1.2.0.1"},
            {L"ProductVersion", "1.2.0.1"},
            {L"FileDescription", chinese ? "升级" : "Update"},
            {L"ProductName", chinese ? "RZ481  升级工具" : "RZ481  Update Tool"},
        };
        for (const auto& [key, value] : entries) {
            const VersionNode* entry = table.Child(key);
            ASSERT_NE(nullptr, entry) << WideToUtf8(key);
            EXPECT_EQ(value, WideToUtf8(entry->Text()));
        }
        // Only the presence of these keys is checked, not their values.
        for (const wchar_t* usual : {L"CompanyName", L"LegalCopyright", L"InternalName", L"OriginalFilename"})
            EXPECT_NE(nullptr, table.Child(usual)) << WideToUtf8(usual);

        const VersionNode* variables = root.Child(L"VarFileInfo");
        ASSERT_NE(nullptr, variables);
        const VersionNode* translation = variables->Child(L"Translation");
        ASSERT_NE(nullptr, translation);
        // Two little-endian words, 0x0409 and 0x04B0, the same pair as the table key 040904b0.
        const std::vector<uint8_t> usEnglishUnicode = {0x09, 0x04, 0xB0, 0x04};
        EXPECT_EQ(usEnglishUnicode, translation->value);
    }
}

TEST_F(BuiltResources, OneManifestAskingForNothingButInvokerAndDpiAwareness)
{
    const std::vector<std::wstring> justOne = {L"#1"};
    // Type 24 is the manifest type; there must be exactly one such resource, named #1, in the
    // single language 1033.
    EXPECT_EQ(justOne, program.Names(MAKEINTRESOURCEW(24)));
    EXPECT_EQ(std::set<LANGID>{1033}, AsSet(program.Languages(MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1))));
    const auto bytes = program.Bytes(MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1), 1033);
    const std::string manifest(bytes.begin(), bytes.end());
    // Plain substring searches; the last one requires that the manifest names no dependency at
    // all.
    EXPECT_NE(std::string::npos, manifest.find("level=\"asInvoker\""));
    EXPECT_NE(std::string::npos, manifest.find("uiAccess=\"false\""));
    EXPECT_NE(std::string::npos, manifest.find(">true</dpiAware>"));
    EXPECT_EQ(std::string::npos, manifest.find("dependency"));
}

TEST_F(BuiltResources, IconIsStoredOnceWithThirteenImages)
{
    const std::vector<std::wstring> justOne = {L"#128"};
    EXPECT_EQ(justOne, program.Names(MAKEINTRESOURCEW(14)));
    // The icon group exists once, under ordinal 128, and only in language 2052.
    EXPECT_EQ(std::set<LANGID>{2052}, AsSet(program.Languages(MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(128))));

    const auto group = program.Bytes(MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(128), 2052);
    // The 6-byte group header must be present before its count at bytes 4-5 is read.
    ASSERT_GE(group.size(), 6u);
    const WORD count = static_cast<WORD>(group[4] | group[5] << 8);
    ASSERT_EQ(13, count);
    // The header plus 14 bytes per image: 6 + 14 * 13 = 188 bytes.
    ASSERT_EQ(6u + 14u * count, group.size());

    std::multiset<std::pair<int, int>> images;  // (pixels, bits per pixel)
    for (WORD i = 0; i < count; ++i) {
        const uint8_t* entry = &group[6 + 14 * i];
        // A width byte of 0 in a group entry stands for 256 pixels.
        const int side = entry[0] == 0 ? 256 : entry[0];
        const int bits = entry[6] | entry[7] << 8;
        const WORD imageId = static_cast<WORD>(entry[12] | entry[13] << 8);
        images.insert({side, bits});
        // Each entry's id must name a non-empty image of type 3 in the same language.
        EXPECT_FALSE(program.Bytes(MAKEINTRESOURCEW(3), MAKEINTRESOURCEW(imageId), 2052).empty()) << imageId;
    }
    std::multiset<std::pair<int, int>> expected;
    for (int side : {16, 24, 32, 48})
        for (int bits : {4, 8, 32})
            expected.insert({side, bits});
    // Four sides by three depths, plus one 256-pixel 32-bit image, make the 13 entries.
    expected.insert({256, 32});
    EXPECT_EQ(expected, images);
}

} // namespace
