// The type library as zentab.dll carries it: read back from the DLL's resource, every
// enumeration with every value (against the table of the documented codes, and the
// model's own constants of the same names), the dispinterfaces' members with their
// DISPIDs, negative ones included, and names resolved without regard to case.
#include "control_test_support.h"

#include "model/cell_border.h"
#include "model/cell_format.h"
#include "model/find_replace.h"
#include "model/sheet.h"

#include <gtest/gtest.h>
#include <oleauto.h>
#include <windows.h>

#include <climits>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Values = std::map<std::string, int32_t>;

// Each UTF-16 unit is cut to one char, which keeps the plain ASCII identifiers of the library
// intact. A null pointer gives an empty string, so a name that was not delivered does not crash
// the caller.
std::string Narrow(const wchar_t* text) {
    std::string narrow;
    for (; text != nullptr && *text != L'\0'; ++text) {
        narrow += static_cast<char>(*text);
    }
    return narrow;
}

class TypeLibraryTest : public ::testing::Test {
protected:
    // The library is loaded once and shared by the tests of the suite, which only read from it.
    static void SetUpTestSuite() {
        const std::string path = ProgramDirectory() + "zentab.dll";
        const std::wstring wide(path.begin(), path.end());
        // REGKIND_NONE loads the library without writing to the registry, so the test neither
        // needs nor changes a registration on the machine. If this fails, s_library stays null.
        ASSERT_EQ(LoadTypeLibEx(wide.c_str(), REGKIND_NONE, &s_library), S_OK);
    }
    static void TearDownTestSuite() {
        // The pointer is null when loading failed, and teardown runs even then.
        if (s_library != nullptr) {
            s_library->Release();
            s_library = nullptr;
        }
    }

    /// The type information of the library's entry of that name.
    static ITypeInfo* Find(const wchar_t* name) {
        // The caller owns the returned reference and must release it. On a miss the result is
        // null, which the callers check with ASSERT_NE before using it.
        ITypeInfo* info = nullptr;
        MEMBERID id = 0;
        // An in and out value: it goes in as the most matches wanted and comes back as the number
        // found.
        USHORT found = 1;
        // FindName takes a writable buffer and may change the spelling in it to the library's own,
        // so it must not be given the literal.
        std::wstring copy(name);
        EXPECT_EQ(s_library->FindName(copy.data(), 0, &info, &id, &found), S_OK);
        // The count decides, not the status alone, since a successful search can still have found
        // nothing.
        return found == 1 ? info : nullptr;
    }

    /// Every enumeration of the library with its constants.
    static std::map<std::string, Values> Enumerations() {
        std::map<std::string, Values> all;
        for (UINT index = 0; index < s_library->GetTypeInfoCount(); ++index) {
            TYPEKIND kind{};
            s_library->GetTypeInfoType(index, &kind);
            // Interfaces, classes and the like are passed over before their type information is
            // fetched, so there is nothing to release on this path.
            if (kind != TKIND_ENUM) {
                continue;
            }
            ITypeInfo* info = nullptr;
            s_library->GetTypeInfo(index, &info);
            BSTR name = nullptr;
            // MEMBERID_NIL asks for the name of the type itself instead of one of its members.
            info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
            // The entry is made even if the enumeration has no constants, so the size of the
            // result equals the number of distinct enumeration names. The reference stays valid,
            // as a std::map does not move its entries.
            Values& values = all[Narrow(name)];
            SysFreeString(name);
            TYPEATTR* attributes = nullptr;
            info->GetTypeAttr(&attributes);
            // A type library stores the constants of an enumeration as variables, so cVars is
            // their number and cFuncs plays no part.
            for (WORD v = 0; v < attributes->cVars; ++v) {
                VARDESC* variable = nullptr;
                info->GetVarDesc(v, &variable);
                BSTR constant = nullptr;
                UINT count = 0;
                // Asks for at most one name, because a constant has just its own and no parameter
                // names.
                info->GetNames(variable->memid, &constant, 1, &count);
                VARIANT value;
                VariantInit(&value);
                // The constant's value may be stored in another integer type than VT_I4.
                // Converting it first makes V_I4 read the right member of the union, and a
                // negative value such as -1 keeps its sign.
                VariantChangeType(&value, variable->lpvarValue, 0, VT_I4);
                values[Narrow(constant)] = V_I4(&value);
                SysFreeString(constant);
                // The description is memory of the type information and goes back to the same
                // object, before that object is released.
                info->ReleaseVarDesc(variable);
            }
            info->ReleaseTypeAttr(attributes);
            // Balances GetTypeInfo, which adds a reference on each pass of the loop.
            info->Release();
        }
        return all;
    }

    /// The DISPIDs of a dispinterface's members (properties and methods).
    static std::set<MEMBERID> MemberIds(ITypeInfo* info) {
        // A set, because the functions that read and write one property share a DISPID. Such a
        // pair has two function descriptions but counts as one member.
        std::set<MEMBERID> ids;
        TYPEATTR* attributes = nullptr;
        info->GetTypeAttr(&attributes);
        // Members may be described as functions or as variables, depending on how the
        // dispinterface was declared. Both lists go into the one set.
        for (WORD f = 0; f < attributes->cFuncs; ++f) {
            FUNCDESC* function = nullptr;
            info->GetFuncDesc(f, &function);
            ids.insert(function->memid);
            info->ReleaseFuncDesc(function);
        }
        // The variables are the other half: a property declared as data appears here and not among
        // the functions.
        for (WORD v = 0; v < attributes->cVars; ++v) {
            VARDESC* variable = nullptr;
            info->GetVarDesc(v, &variable);
            ids.insert(variable->memid);
            info->ReleaseVarDesc(variable);
        }
        info->ReleaseTypeAttr(attributes);
        // The inherited IDispatch methods are no members of the automation interface.
        std::erase_if(ids, [](MEMBERID id) { return id >= 0x60000000; });
        // Negative ids such as -550 are still in the set. MEMBERID is signed, so they compare
        // below the cut at 0x60000000; an unsigned comparison would have dropped them.
        return ids;
    }

    // Checks the status against the expected one and returns the id. Where a failure is expected
    // the id has no meaning, and the callers ignore it.
    static MEMBERID IdOfName(ITypeInfo* info, const wchar_t* name, HRESULT expected = S_OK) {
        std::wstring copy(name);
        // GetIDsOfNames wants an array of writable strings, so the name is copied. Only the member
        // name is passed, without any parameter names.
        LPOLESTR names[] = {copy.data()};
        MEMBERID id = 0;
        EXPECT_EQ(info->GetIDsOfNames(names, 1, &id), expected) << Narrow(name);
        return id;
    }

    // Holds the one reference taken in SetUpTestSuite and given back in TearDownTestSuite. The
    // static helpers use it without a check, so they may run only between the two.
    static inline ITypeLib* s_library = nullptr;
};

/// The codes of the 28 enumerations as hosts are told them.
const std::map<std::string, Values> kDocumentedEnumerations = {
    {"ZtColWidthUnitsConstants", {{"ZtColWidthUnitsCharacters", 0}, {"ZtColWidthUnitsTwips", 1}}},
    {"ZtRowHeightConstants", {{"ZtRowHeightAuto", -1}}},
    {"ZtShowOffOnAutoConstants", {{"ZtOff", 0}, {"ZtOn", 1}, {"ZtAuto", 2}}},
    {"ZtShowTabsConstants", {{"ZtTabsOff", 0}, {"ZtTabsBottom", 1}, {"ZtTabsTop", 2}}},
    {"ZtModeConstants",
     {{"ZtModeNormal", 0},
      {"ZtModeLine", 1},
      {"ZtModeRectangle", 2},
      {"ZtModeOval", 3},
      {"ZtModeArc", 4},
      {"ZtModeChart", 5},
      {"ZtModeField", 6},
      {"ZtModeButton", 7},
      {"ZtModePolygon", 8},
      {"ZtModeCheckBox", 9},
      {"ZtModeDropDown", 10}}},
    {"ZtPolyEditModeConstants", {{"ZtPolyEditModeNormal", 0}, {"ZtPolyEditModePoints", 1}}},
    {"ZtShiftTypeConstants",
     {{"ZtShiftHorizontal", 1},
      {"ZtShiftVertical", 2},
      {"ZtShiftRows", 3},
      {"ZtShiftCols", 4},
      {"ZtFixupNormal", 0},
      {"ZtFixupPrepend", 16},
      {"ZtFixupAppend", 32}}},
    {"ZtODBCExecuteErrorConstants",
     {{"ZtODBCErrorAbort", 0}, {"ZtODBCErrorSkipRow", 1}, {"ZtODBCErrorTryAgain", 2}}},
    {"ZtCDataTypesConstants",
     {{"ZtCDataChar", 0},
      {"ZtCDataDouble", 1},
      {"ZtCDataDate", 2},
      {"ZtCDataTime", 3},
      {"ZtCDataTimeStamp", 4},
      {"ZtCDataBool", 5},
      {"ZtCDataLong", 6}}},
    {"ZtHAlignConstants",
     {{"ZtHAlignGeneral", 1},
      {"ZtHAlignLeft", 2},
      {"ZtHAlignCenter", 3},
      {"ZtHAlignRight", 4},
      {"ZtHAlignFill", 5},
      {"ZtHAlignJustify", 6},
      {"ZtHAlignCenterAcrossCells", 7}}},
    {"ZtVAlignConstants", {{"ZtVAlignTop", 1}, {"ZtVAlignCenter", 2}, {"ZtVAlignBottom", 3}}},
    {"ZtClearTypeConstants",
     {{"ZtClearDlg", 0}, {"ZtClearAll", 1}, {"ZtClearFormats", 2}, {"ZtClearValues", 3}}},
    {"ZtFileTypeConstants",
     {{"ZtFileZentab", 1},
      {"ZtFileExcel4", 2},
      {"ZtFileTabbedText", 3},
      {"ZtFileExcel5", 4},
      {"ZtFileZentab3", 5},
      {"ZtFileTabbedTextValuesOnly", 6},
      {"ZtFileHTML", 9},
      {"ZtFileHTMLDataOnly", 10}}},
    {"ZtObjTypeConstants",
     {{"ZtObjLine", 1},
      {"ZtObjRectangle", 2},
      {"ZtObjOval", 3},
      {"ZtObjArc", 4},
      {"ZtObjChart", 5},
      {"ZtObjButton", 7},
      {"ZtObjPolygon", 8},
      {"ZtObjCheckBox", 9},
      {"ZtObjDropDown", 10},
      {"ZtObjPicture", 11}}},
    {"ZtFindReplaceConstants",
     {{"ZtFindMatchCase", 1},
      {"ZtFindEntireCells", 2},
      {"ZtFindMatchBytes", 4},
      {"ZtFindByRows", 0},
      {"ZtFindByColumns", 8},
      {"ZtFindInFormulas", 0},
      {"ZtFindInValues", 16},
      {"ZtFindReplaceAll", 32}}},
    {"ZtBeforeReplaceConstants", {{"ZtReplaceYes", 0}, {"ZtReplaceNo", 1}, {"ZtReplaceCancel", 2}}},
    {"ZtErrorConstants",
     {{"ZtErrorNone", 0},
      {"ZtErrorGeneral", 20001},
      {"ZtErrorBadArgument", 20002},
      {"ZtErrorNoMemory", 20003},
      {"ZtErrorBadFormula", 20004},
      {"ZtErrorBufTooShort", 20005},
      {"ZtErrorNotFound", 20006},
      {"ZtErrorBadRC", 20007},
      {"ZtErrorBadHSS", 20008},
      {"ZtErrorTooManyHSS", 20009},
      {"ZtErrorNoTable", 20010},
      {"ZtErrorUnableToOpenFile", 20011},
      {"ZtErrorInvalidFile", 20012},
      {"ZtErrorInsertShiftOffTable", 20013},
      {"ZtErrorOnlyOneRange", 20014},
      {"ZtErrorNothingToPaste", 20015},
      {"ZtErrorBadNumberFormat", 20016},
      {"ZtErrorTooManyFonts", 20017},
      {"ZtErrorTooManySelectedRanges", 20018},
      {"ZtErrorUnableToWriteFile", 20019},
      {"ZtErrorNoTransaction", 20020},
      {"ZtErrorNothingToPrint", 20021},
      {"ZtErrorPrintMarginsDontFit", 20022},
      {"ZtErrorCancel", 20023},
      {"ZtErrorUnableToInitializePrinter", 20024},
      {"ZtErrorStringTooLong", 20025},
      {"ZtErrorFormulaTooLong", 20026},
      {"ZtErrorUnableToOpenClipboard", 20027},
      {"ZtErrorPasteWouldOverflowSheet", 20028},
      {"ZtErrorLockedCellsCannotBeModified", 20029},
      {"ZtErrorLockedDocCannotBeModified", 20030},
      {"ZtErrorInvalidName", 20031},
      {"ZtErrorCannotDeleteNameInUse", 20032},
      {"ZtErrorUnableToFindName", 20033},
      {"ZtErrorNoWindow", 20034},
      {"ZtErrorSelection", 20035},
      {"ZtErrorTooManyObjects", 20036},
      {"ZtErrorInvalidObjectType", 20037},
      {"ZtErrorObjectNotFound", 20038},
      {"ZtErrorInvalidRequest", 20039},
      {"ZtErrorBadValidationRule", 20040},
      {"ZtErrorBadInputMask", 20041},
      {"ZtErrorValidationFailed", 20042},
      {"ZtErrorNoODBCConnection", 20043},
      {"ZtErrorUnableToLoadODBC", 20044},
      {"ZtErrorUnsupportedFeature", 20045},
      {"ZtErrorBadArray", 20046},
      {"ZtInvalidODBCParameterBinding", 20047},
      {"ZtInvalidStatementHandle", 20048},
      {"ZtBadPrepareStatement", 20049},
      {"ZtNotAvailableInSafeMode", 20050}}},
    {"ZtControlCellConstants", {{"ZtControlNoCell", 0}, {"ZtControlCellValue", 1}, {"ZtControlCellText", 2}}},
    {"ZtBorderConstants",
     {{"ZtHInsideBorder", -2},
      {"ZtVInsideBorder", -1},
      {"ZtTopBorder", 0},
      {"ZtLeftBorder", 1},
      {"ZtBottomBorder", 2},
      {"ZtRightBorder", 3}}},
    {"ZtPasteWhatConstants",
     {{"ZtPasteAll", 0}, {"ZtPasteFormulas", 1}, {"ZtPasteValues", 2}, {"ZtPasteFormats", 3}}},
    {"ZtPasteOpConstants", {{"ZtPasteOpNone", 0}}},
    {"ZtBorderStyleConstants",
     {{"ZtBorderNone", 0},
      {"ZtBorderThin", 1},
      {"ZtBorderMedium", 2},
      {"ZtBorderDashed", 3},
      {"ZtBorderDotted", 4},
      {"ZtBorderThick", 5},
      {"ZtBorderDouble", 6},
      {"ZtBorderHair", 7}}},
    {"ZtBookBorderConstants", {{"ZtBookBorderNone", 0}, {"ZtBookBorderThin", 1}}},
    {"ZtDialogPageConstants",
     {{"ZtAllPages", 2147483647},
      {"ZtAllExcept", INT32_MIN},
      {"ZtNumberPage", 1},
      {"ZtAlignmentPage", 2},
      {"ZtFontPage", 4},
      {"ZtBorderPage", 8},
      {"ZtPatternsPage", 16},
      {"ZtProtectionPage", 32},
      {"ZtValidationPage", 64},
      {"ZtLineStylePage", 128},
      {"ZtNamePage", 256},
      {"ZtOptionsPage", 512},
      {"ZtAutoFillPage", 1024},
      {"ZtCalculationPage", 2048},
      {"ZtColorPage", 4096},
      {"ZtEditPage", 8192},
      {"ZtGeneralPage", 16384},
      {"ZtViewPage", 32768},
      {"ZtSelectionPage", 65536}}},
    {"ZtFormatTypeConstants",
     {{"ZtNoType", -1},
      {"ZtGeneralType", 0},
      {"ZtNumberType", 1},
      {"ZtCurrencyType", 2},
      {"ZtDateType", 3},
      {"ZtDateTimeType", 4},
      {"ZtPercentType", 5},
      {"ZtFractionType", 6},
      {"ZtScientificType", 7},
      {"ZtStringType", 8}}},
    {"ZtCharSetConstants",
     {{"ZtAnsiCharSet", 0},
      {"ZtSymbolCharSet", 2},
      {"ZtShiftJisCharSet", 128},
      {"ZtHangeulCharSet", 129},
      {"ZtGB2312CharSet", 134},
      {"ZtChineseBig5CharSet", 136},
      {"ZtOemCharSet", 255},
      {"ZtJohabCharSet", 130},
      {"ZtHebrewCharSet", 177},
      {"ZtArabicCharSet", 178},
      {"ZtGreekCharSet", 161},
      {"ZtTurkishCharSet", 162},
      {"ZtVietnameseCharSet", 163},
      {"ZtThaiCharSet", 222},
      {"ZtEastEuropeCharSet", 238},
      {"ZtRussianCharSet", 204},
      {"ZtMacCharSet", 77},
      {"ZtBalticCharSet", 186}}},
    {"ZtCellAttrConstants",
     {{"ZtCellAlignHorizontal", 8},
      {"ZtCellWordWrap", 9},
      {"ZtCellAlignVertical", 10},
      {"ZtCellFontName", 11},
      {"ZtCellFontCharSet", 12},
      {"ZtCellFontSize", 13},
      {"ZtCellFontBold", 14},
      {"ZtCellFontItalic", 15},
      {"ZtCellFontUnderline", 16},
      {"ZtCellFontStrikeout", 17},
      {"ZtCellFontColor", 18},
      {"ZtCellNumberFormat", 19},
      {"ZtCellPatternStyle", 20},
      {"ZtCellPatternFG", 21},
      {"ZtCellPatternBG", 22},
      {"ZtCellProtectionLocked", 23},
      {"ZtCellProtectionHidden", 24},
      {"ZtCellValidationRule", 25},
      {"ZtCellValidationText", 26}}},
    {"ZtMousePointerConstants",
     {{"ZtDefault", 0},
      {"ZtArrow", 1},
      {"ZtCross", 2},
      {"ZtIBeam", 3},
      {"ZtIcon", 4},
      {"ZtSize", 5},
      {"ZtSizeNESW", 6},
      {"ZtSizeNS", 7},
      {"ZtSizeNWSE", 8},
      {"ZtSizeWE", 9},
      {"ZtUpArrow", 10},
      {"ZtHourglass", 11},
      {"ZtNoDrop", 12},
      {"ZtArrowAndHourglass", 13},
      {"ZtArrowAndQuestion", 14},
      {"ZtSizeAll", 15},
      {"ZtCustom", 99}}},
};

TEST_F(TypeLibraryTest, EveryEnumerationHasExactlyItsDocumentedValues) {
    const std::map<std::string, Values> enumerations = Enumerations();
    // The loop below only proves that each documented enumeration exists. The count closes the
    // other direction: an additional enumeration in the DLL would make it 29.
    EXPECT_EQ(enumerations.size(), 28u);
    for (const auto& [name, values] : kDocumentedEnumerations) {
        const auto found = enumerations.find(name);
        // Stops here on a missing name, since the next line reads through the iterator.
        ASSERT_NE(found, enumerations.end()) << name;
        // Comparing whole maps checks names and values at once and also fails on a surplus
        // constant. The maps are sorted by name, so the order in which the table lists the
        // constants does not matter.
        EXPECT_EQ(found->second, values) << name;
    }
    // The edge values: the page-mask bits around the sign bit, the file types' gap.
    EXPECT_EQ(enumerations.at("ZtDialogPageConstants").at("ZtAllPages"), INT32_MAX);
    // INT32_MIN is the sign bit alone and INT32_MAX is all the other bits, so the two masks share
    // no bit. A value widened or cut wrongly on its way through the library would show up at these
    // ends first.
    EXPECT_EQ(enumerations.at("ZtDialogPageConstants").at("ZtAllExcept"), INT32_MIN);
    // The codes jump from 6 to 9, and no constant may take up 7 or 8.
    for (const auto& [constant, value] : enumerations.at("ZtFileTypeConstants")) {
        EXPECT_TRUE(value != 7 && value != 8) << constant;
    }
}

TEST_F(TypeLibraryTest, TheModelsConstantsOfTheSameNamesAgree) {
    const std::map<std::string, Values> enumerations = Enumerations();
    // The two strings look up the value inside the DLL, while the last field is compiled in from
    // the model's headers. Renumbering on one side only makes the pair differ.
    const struct Case {
        const char* enumeration;
        const char* constant;
        int32_t model;
    } cases[] = {
        {"ZtCellAttrConstants", "ZtCellAlignHorizontal", ZtCellAlignHorizontal},
        {"ZtCellAttrConstants", "ZtCellFontBold", ZtCellFontBold},
        {"ZtCellAttrConstants", "ZtCellNumberFormat", ZtCellNumberFormat},
        {"ZtCellAttrConstants", "ZtCellValidationText", ZtCellValidationText},
        {"ZtBorderConstants", "ZtHInsideBorder", kDescInsideHorizontal},
        {"ZtBorderConstants", "ZtRightBorder", kDescBorderRight},
        {"ZtBorderStyleConstants", "ZtBorderThin", ZtBorderThin},
        {"ZtBorderStyleConstants", "ZtBorderHair", ZtBorderHair},
        {"ZtPasteWhatConstants", "ZtPasteFormats", ZtPasteFormats},
        {"ZtClearTypeConstants", "ZtClearValues", ZtClearValues},
        {"ZtShiftTypeConstants", "ZtShiftCols", ZtShiftCols},
        {"ZtFindReplaceConstants", "ZtFindByColumns", ZtFindByColumns},
        {"ZtFindReplaceConstants", "ZtFindReplaceAll", ZtFindReplaceAll},
        {"ZtBeforeReplaceConstants", "ZtReplaceCancel", ZtReplaceCancel},
    };
    for (const Case& c : cases) {
        // at() throws on an unknown name, so a misspelled or removed constant fails the test and
        // cannot pass as a zero.
        EXPECT_EQ(enumerations.at(c.enumeration).at(c.constant), c.model) << c.constant;
    }
}

TEST_F(TypeLibraryTest, TheDispinterfacesCarryTheirMembersUnderTheirDispids) {
    struct Case {
        const wchar_t* name;
        // The number of different DISPIDs, not of functions: adding a property that can be read
        // and written raises it by one.
        size_t members;
    } const cases[] = {{L"IZtBook", 436}, {L"IZtBookView", 360}, {L"DZtEvents", 33}};
    for (const Case& c : cases) {
        ITypeInfo* info = Find(c.name);
        // Must come before MemberIds, which calls through the pointer without checking it.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(MemberIds(info).size(), c.members) << Narrow(c.name);
        info->Release();
    }

    ITypeInfo* book = Find(L"IZtBook");
    ASSERT_NE(book, nullptr);
    // A sample with mixed spelling: "mouseicon", "MOUSEPOINTER" and "textrc" must resolve like any
    // other spelling of the same names.
    const struct Name {
        const wchar_t* name;
        // The negative ids are the stock ones that OLE defines for controls, such as
        // DISPID_REFRESH (-550) and DISPID_ENABLED (-514). The positive ones are the library's
        // own.
        MEMBERID id;
    } names[] = {
        {L"Refresh", -550},       {L"mouseicon", -522},           {L"MOUSEPOINTER", -521}, {L"hWnd", -515},
        {L"enabled", -514},       {L"BorderStyle", -504},         {L"AllowDesigner", 1},   {L"textrc", 281},
        {L"LaunchDesigner", 271}, {L"CreateNewCellFormat", 1437}, {L"URL", 1441},
    };
    for (const Name& n : names) {
        EXPECT_EQ(IdOfName(book, n.name), n.id) << Narrow(n.name);
    }
    book->Release();

    ITypeInfo* view = Find(L"IZtBookView");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(IdOfName(view, L"numsheets"), 105);
    // The two interfaces do not share all their names: Refresh resolves to -550 on IZtBook above
    // but must be unknown here.
    IdOfName(view, L"Find", DISP_E_UNKNOWNNAME);
    IdOfName(view, L"Refresh", DISP_E_UNKNOWNNAME);
    view->Release();

    ITypeInfo* events = Find(L"DZtEvents");
    ASSERT_NE(events, nullptr);
    // Events follow the same scheme: -605 and -604 are the stock ids for MouseDown and KeyUp,
    // while SafeODBCExecuteError has a number of the library's own.
    EXPECT_EQ(IdOfName(events, L"MouseDown"), -605);
    EXPECT_EQ(IdOfName(events, L"keyup"), -604);
    EXPECT_EQ(IdOfName(events, L"SafeODBCExecuteError"), 27);
    // Find handed over a reference for each of the three interfaces, and each is released once its
    // lookups are done.
    events->Release();
}

TEST_F(TypeLibraryTest, TheLibraryIsHBZT5WithItsHelpFile) {
    BSTR name = nullptr, help = nullptr;
    // The index -1 asks for the documentation of the library as a whole, not of one of its types.
    // The two null arguments leave out the description and the help context.
    ASSERT_EQ(s_library->GetDocumentation(-1, &name, nullptr, nullptr, &help), S_OK);
    EXPECT_STREQ(name, L"HBZT5");
    // A library without a help file yields a null string, from which no std::wstring may be built,
    // so the test has to stop here.
    ASSERT_NE(help, nullptr);
    // Searches for the file name and does not compare the whole string, so a directory in front of
    // it is accepted. Unlike the member lookups, this comparison does depend on case.
    EXPECT_NE(std::wstring(help).find(L"HbZt5.hlp"), std::wstring::npos);
    // Strings returned by GetDocumentation belong to the caller, who frees them.
    SysFreeString(name);
    SysFreeString(help);
}

} // namespace
