/*
 * Checks the ownership and layout rules of Automation strings and variants: the length prefix,
 * embedded zeros, null arguments, and copies that share nothing with their source. Each string
 * made here is freed directly or through the variant that owns it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/com/OleAuto.h"

namespace {

TEST(OleAutoTest, BstrCarriesItsLengthBeforeTheText)
{
    // The accented letter is a single UTF-16 unit, so the text has 5 characters and 10 bytes.
    BSTR text = SysAllocString(u"Vid\u00e9o");
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(5u, SysStringLen(text));
    EXPECT_EQ(10u, SysStringByteLen(text));
    DWORD prefix = 0;
    std::memcpy(&prefix, reinterpret_cast<char*>(text) - 4, 4);
    EXPECT_EQ(10u, prefix) << "the byte length sits in the four bytes before the text";
    // The terminating zero follows the text but is not part of either length.
    EXPECT_EQ(0, text[5]);
    SysFreeString(text);

    // Embedded zeros stay inside the counted length.
    const OLECHAR withZero[] = {u'a', 0, u'b'};
    BSTR counted = SysAllocStringLen(withZero, 3);
    EXPECT_EQ(3u, SysStringLen(counted));
    EXPECT_EQ(u'b', counted[2]);
    SysFreeString(counted);

    EXPECT_EQ(nullptr, SysAllocString(nullptr));
    EXPECT_EQ(0u, SysStringLen(nullptr));
    SysFreeString(nullptr);
}

TEST(OleAutoTest, VariantOwnsItsStringAndCopiesDeep)
{
    VARIANT value;
    VariantInit(&value);
    EXPECT_EQ(VT_EMPTY, value.vt);
    value.vt = VT_BSTR;
    // From here the variant owns the string, and VariantClear frees it; no SysFreeString call may
    // follow.
    value.bstrVal = SysAllocString(u"FriendlyName");

    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(S_OK, VariantCopy(&copy, &value));
    EXPECT_EQ(VT_BSTR, copy.vt);
    EXPECT_NE(value.bstrVal, copy.bstrVal) << "a copy has its own string";
    EXPECT_EQ(std::u16string(u"FriendlyName"), std::u16string(copy.bstrVal));

    EXPECT_EQ(S_OK, VariantClear(&value)); // the leak checker sees a string left behind
    EXPECT_EQ(VT_EMPTY, value.vt);
    // The source string is already freed, so reading the copy proves that it does not point into
    // it.
    EXPECT_EQ(std::u16string(u"FriendlyName"), std::u16string(copy.bstrVal));
    VariantClear(&copy);

    VARIANT number;
    VariantInit(&number);
    number.vt = VT_I4;
    number.lVal = -7;
    VARIANT numberCopy;
    VariantInit(&numberCopy);
    ASSERT_EQ(S_OK, VariantCopy(&numberCopy, &number));
    EXPECT_EQ(VT_I4, numberCopy.vt);
    EXPECT_EQ(-7, numberCopy.lVal);
    EXPECT_EQ(E_INVALIDARG, VariantClear(nullptr));
}

} // namespace
