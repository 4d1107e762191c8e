#pragma once

// What the Com tests and their component library (ComTestObject.cpp) share:
// the class, and the interface with AddUrl in its first own slot (slot 8).
#include "core/platform/Com.h"

namespace comtest {

// {5EEDC0DE-0001-4000-8000-00000000C1A5} and {5EEDC0DE-0002-4000-8000-00000000C1A5}
inline const sifterly::CLSID kClass = {
    0x5EEDC0DE, 0x0001, 0x4000, {0x80, 0, 0, 0, 0, 0, 0xC1, 0xA5}};
inline const sifterly::IID kList = {0x5EEDC0DE, 0x0002, 0x4000, {0x80, 0, 0, 0, 0, 0, 0xC1, 0xA5}};

struct TestList;
struct TestListVtbl {
  sifterly::IDispatchVtbl dispatch;
  sifterly::HRESULT (*AddUrl)(TestList* self, sifterly::BSTR text);
};
struct TestList {
  const TestListVtbl* vtbl;
};

}  // namespace comtest
