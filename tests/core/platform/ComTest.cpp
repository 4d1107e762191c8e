/*
 * Tests the COM layer: braced GUID text, BSTR conversion from byte strings, and CoCreateInstance
 * against in-process servers registered under the per-test config folder. Creating an object loads
 * the component library from ComTestObject, and the fixture looks into that loaded library with
 * dlopen and RTLD_NOLOAD to read its live-object count and the last text AddUrl received. Each
 * fixture test runs between CoInitialize and CoUninitialize; the last test checks creation outside
 * that pair.
 */
#include "core/platform/Com.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "core/platform/ComTestObject.h"
#include "core/platform/Registry.h"
#include "support/TempDir.h"

using namespace sifterly;
using sifterly::test::ScopedEnv;
using sifterly::test::TempDir;

namespace {

using comtest::kClass;
using comtest::kList;
using comtest::TestList;

TEST(Guid, ParsesAndPrintsTheBracedForm) {
  EXPECT_EQ(parseGuid("{5eedc0de-0002-4000-8000-00000000c1a5}"), kList);
  auto g = parseGuid("{38aaf321-c5b4-11d1-b75e-000000000000}");
  ASSERT_TRUE(g);
  // The fields come from the text's groups in order; lowercase input is accepted, and guidToString
  // prints uppercase.
  EXPECT_EQ(g->Data1, 0x38AAF321u);
  EXPECT_EQ(g->Data2, 0xC5B4);
  EXPECT_EQ(g->Data3, 0x11D1);
  EXPECT_EQ(g->Data4[0], 0xB7);
  EXPECT_EQ(g->Data4[1], 0x5E);
  EXPECT_EQ(guidToString(*g), "{38AAF321-C5B4-11D1-B75E-000000000000}");
  EXPECT_EQ(guidToString(IID_IDispatch), "{00020400-0000-0000-C000-000000000046}");
  // Rejected: empty text, no braces, a last group one digit short or long, a misplaced first dash,
  // a non-hex digit, and parentheses instead of braces.
  for (const char* bad :
       {"", "38AAF321-C5B4-11D1-B75E-000000000000", "{38AAF321-C5B4-11D1-B75E-00000000000}",
        "{38AAF321-C5B4-11D1-B75E-0000000000000}", "{38AAF321C-5B4-11D1-B75E-000000000000}",
        "{38AAF321-C5B4-11D1-B75E-00000000000G}", "(38AAF321-C5B4-11D1-B75E-000000000000)"})
    EXPECT_FALSE(parseGuid(bad)) << bad;
}

TEST(BStr, EightBitTextBecomesUtf16WithoutLosingAByte) {
  struct Case {
    std::string bytes;
    std::u16string units;
    std::string back;  // what comes back as UTF-8
  } cases[] = {
      {"URL=http://a/b", u"URL=http://a/b", "URL=http://a/b"},
      {"caf\xC3\xA9", u"caf\u00E9", "caf\xC3\xA9"},
      {"\xF0\x9F\x98\x80", u"\U0001F600", "\xF0\x9F\x98\x80"},
      {"caf\xE9", u"caf\u00E9", "caf\xC3\xA9"},                             // a stray byte
      {"\xC0\x80", u"\u00C0\u0080", "\xC3\x80\xC2\x80"},                    // overlong form
      {"\xED\xA0\x80", u"\u00ED\u00A0\u0080", "\xC3\xAD\xC2\xA0\xC2\x80"},  // a surrogate
      {"\xE2\x82", u"\u00E2\u0082", "\xC3\xA2\xC2\x82"},                    // cut short
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
      {"", u"", ""},
  };
  // Every case must give a non-null BSTR of the expected UTF-16 length with a zero unit just past
  // that length, keeping embedded zeros. Invalid sequences map each byte to one unit, so they come
  // back as the UTF-8 of those units rather than as the original bytes.
  for (const Case& c : cases) {
    BSTR s = bstrFromBytes(c.bytes);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), c.units.size());
    EXPECT_EQ(std::u16string(s, SysStringLen(s)), c.units) << c.bytes;
    EXPECT_EQ(s[SysStringLen(s)], 0);
    EXPECT_EQ(bytesFromBstr(s), c.back);
    SysFreeString(s);
  }
  BSTR copy = SysAllocString(u"abc");
  EXPECT_EQ(SysStringLen(copy), 3u);
  SysFreeString(copy);
  // A null BSTR counts as empty, converts to an empty string and may be freed.
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(bytesFromBstr(nullptr), "");
  SysFreeString(nullptr);
}

class ComTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Both variables point at the temporary folder, so registrations and runtime files stay inside
  // this test.
  ScopedEnv config{"XDG_CONFIG_HOME", dir.path()};
  ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.path()};

  void SetUp() override { ASSERT_EQ(CoInitialize(), S_OK); }
  void TearDown() override { CoUninitialize(); }

  // The test library's own count of live objects (it is loaded once created).
  int liveObjects() {
    // RTLD_NOLOAD only finds a library that is already loaded; -1 means it is not loaded or lacks
    // the counter.
    void* lib = ::dlopen(COM_TEST_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return -1;
    auto count = reinterpret_cast<int (*)()>(::dlsym(lib, "ComTestLiveObjects"));
    int n = count ? count() : -1;
    ::dlclose(lib);
    return n;
  }
  std::string lastUrl() {
    void* lib = ::dlopen(COM_TEST_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    // Only called after an object was created, so the library is already loaded.
    auto last = reinterpret_cast<const char* (*)()>(::dlsym(lib, "ComTestLastUrl"));
    std::string s = last();
    ::dlclose(lib);
    return s;
  }
};

TEST_F(ComTest, CreatesAnObjectAndCallsItsFirstOwnMethod) {
  registerInprocServer(kClass, COM_TEST_LIBRARY);
  ComPtr<IUnknown> object;
  // Asking for local and in-process contexts together still succeeds through the in-process
  // server.
  ASSERT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                             IID_IUnknown, object.out()),
            S_OK);
  ASSERT_TRUE(object);
  ComPtr<TestList> list;
  // QueryInterface is called through the table; list now holds a second reference to the same
  // object.
  ASSERT_EQ(object->vtbl->QueryInterface(object.get(), &kList, list.out()), S_OK);
  EXPECT_EQ(liveObjects(), 1);

  BSTR text = bstrFromBytes("Info=\r\nURL=http://host/caf\xE9.zip");
  EXPECT_EQ(list->vtbl->AddUrl(list.get(), text), S_OK);
  SysFreeString(text);
  // bstrFromBytes turned the stray byte into one unit, so the library receives the UTF-8 of that
  // unit.
  EXPECT_EQ(lastUrl(), "Info=\r\nURL=http://host/caf\xC3\xA9.zip");
  text = bstrFromBytes("fail");
  // The library answers E_FAIL when the text it gets is exactly "fail".
  EXPECT_TRUE(FAILED(list->vtbl->AddUrl(list.get(), text)));
  SysFreeString(text);

  // Two references now (object and list); each release counts down.
  EXPECT_EQ(comAddRef(list.get()), 3u);
  EXPECT_EQ(comRelease(list.get()), 2u);
  object.reset();
  // The list reference keeps the object alive; releasing it as well brings the library's count to
  // zero.
  EXPECT_EQ(liveObjects(), 1);
  list.reset();
  EXPECT_EQ(liveObjects(), 0);
}

TEST_F(ComTest, AMissingInterfaceGivesNoObjectAndLeavesNoneAlive) {
  registerInprocServer(kClass, COM_TEST_LIBRARY);
  // A non-null start value shows that a failed creation writes null into the out pointer.
  void* object = reinterpret_cast<void*>(1);
  const IID other = *parseGuid("{38AAF320-C5B4-11D1-B75E-000000000000}");
  // The object is made, but the interface lookup fails and the creation reference is dropped, so
  // it is deleted at once.
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, other, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(liveObjects(), 0);
}

TEST_F(ComTest, ClassesThatCannotBeCreated) {
  void* object = nullptr;
  const CLSID unknown = *parseGuid("{38AAF321-C5B4-11D1-B75E-000000000000}");
  // Not registered at all, or registered with nothing usable.
  EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
            REGDB_E_CLASSNOTREG);
  {
    Registry classes(RegistryRoot::ClassesRoot);
    // The key exists but has no default value naming a library.
    ASSERT_TRUE(classes.openKey("CLSID\\" + guidToString(unknown) + "\\InprocServer32", true));
    EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);
    // An integer default value does not name a library either.
    classes.writeInteger("", 1);
    EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);
  }
  // A library that is missing, or that exports no class factory.
  registerInprocServer(unknown, dir.file("IDuplon.so"));
  EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
            CO_E_DLLNOTFOUND);
  // This library loads but exports no DllGetClassObject.
  registerInprocServer(unknown, "libm.so.6");
  EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
            CO_E_ERRORINDLL);
  // A library that does not serve this class.
  registerInprocServer(unknown, COM_TEST_LIBRARY);
  EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
            CLASS_E_CLASSNOTAVAILABLE);
  // Only in-process servers exist.
  registerInprocServer(kClass, COM_TEST_LIBRARY);
  // A local-server-only request finds nothing, even for the registered in-process class.
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &object),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
  // A null out pointer is refused with E_POINTER.
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr),
            E_POINTER);
}

TEST(Com, NothingIsCreatedOutsideCoInitializeAndCoUninitialize) {
  TempDir dir;
  ScopedEnv config("XDG_CONFIG_HOME", dir.path());
  registerInprocServer(kClass, COM_TEST_LIBRARY);
  void* object = nullptr;
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
            CO_E_NOTINITIALIZED);
  EXPECT_EQ(CoInitialize(), S_OK);
  // Initialization is counted: the second call returns S_FALSE, and after one CoUninitialize the
  // first still holds, so creation succeeds.
  EXPECT_EQ(CoInitialize(), S_FALSE);
  CoUninitialize();
  ASSERT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), S_OK);
  comRelease(static_cast<IUnknown*>(object));
  // This matching CoUninitialize ends the last initialization, so creation fails again.
  CoUninitialize();
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
            CO_E_NOTINITIALIZED);
}

}  // namespace
