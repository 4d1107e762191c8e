// iduplon.so: Duplon's component library, loaded into the sender's process.
// One class (CLSID_Duplon) whose objects offer IUrlList. AddUrl puts the job
// into Duplon's queue folder and starts the duplon program when none runs;
// it never waits for the download, nor for the program to be ready: the
// job waits on disk until the program takes it.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>

#include "core/base/FileLock.h"
#include "core/base/Files.h"
#include "core/handoff/IDuplon.h"
#include "core/platform/ComServer.h"
#include "core/platform/Process.h"
#include "managers/DuplonJob.h"
#include "managers/JobLog.h"
#include "managers/ManagerFiles.h"
#include "managers/Registration.h"

using namespace sifterly;
using namespace sifterly::managers;

namespace {

std::atomic<int> liveObjects{0};

struct UrlList {
  IUrlList iface;  // first: the interface pointer is the object's address
  std::atomic<uint32_t> refs{1};
};

// The program beside this library, should the class name none.
std::string programBesideLibrary() {
  Dl_info info{};
  if (!::dladdr(reinterpret_cast<void*>(&programBesideLibrary), &info) || !info.dli_fname)
    return {};
  return extractFilePath(info.dli_fname) + "duplon";
}

// Starts the program unless one runs (it holds the queue's lock). Does not
// wait for it: the job is in the folder already.
bool ensureProgramRuns() {
  FileLock probe(duplonLockPath());
  if (!probe.tryLock()) return true;
  probe.unlock();
  std::string program = duplonProgram();
  if (program.empty()) program = programBesideLibrary();
  if (program.empty() || ::access(program.c_str(), X_OK) != 0) return false;
  return Process::start("\"" + program + "\"", Process::Show::Minimised, 0) > 31;
}

HRESULT addUrl(IUrlList*, BSTR text) {
  try {
    std::string jobText = bytesFromBstr(text);
    JobLog log(jobLogPath("duplon"));
    auto job = parseDuplonJob(jobText);
    if (!job) {
      log.write("refused", "", "", "no URL line in the job");
      return E_INVALIDARG;
    }
    if (!fetchableUrl(job->url)) {
      log.write("refused", job->url, "", "not an http URL");
      return E_INVALIDARG;
    }
    JobTarget target = duplonTargetOf(*job);
    std::string file = joinPath(target.folder, target.name);
    log.write("queued", job->url, file, job->info);
    std::string queued = enqueueDuplonJob(jobText);
    if (queued.empty()) {
      log.write("failed", job->url, file, "cannot write to the queue " + duplonQueueDir());
      return E_FAIL;
    }
    if (!ensureProgramRuns()) {
      ::unlink(queued.c_str());
      log.write("failed", job->url, file, "cannot start the duplon program");
      return E_FAIL;
    }
    return S_OK;
  } catch (...) {
    return E_FAIL;  // nothing may cross into the caller
  }
}

HRESULT queryInterface(IUnknown* self, const IID* iid, void** object) {
  if (!object) return E_POINTER;
  if (*iid == IID_IUnknown || *iid == IID_IDispatch || *iid == IID_IUrlList) {
    *object = self;
    self->vtbl->AddRef(self);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}
uint32_t addRef(IUnknown* self) {
  return ++reinterpret_cast<UrlList*>(self)->refs;
}
uint32_t release(IUnknown* self) {
  auto* list = reinterpret_cast<UrlList*>(self);
  uint32_t left = --list->refs;
  if (left == 0) {
    delete list;
    --liveObjects;
  }
  return left;
}
const IUrlListVtbl urlListVtbl = {
    {{queryInterface, addRef, release}, NoTypeInfoCount, NoTypeInfo, NoIDsOfNames, NoInvoke},
    addUrl};

HRESULT createUrlList(IUnknown*, const IID* iid, void** object) {
  auto* list = new (std::nothrow) UrlList;
  if (!list) return E_OUTOFMEMORY;
  list->iface.vtbl = &urlListVtbl;
  ++liveObjects;
  auto* unknown = reinterpret_cast<IUnknown*>(list);
  HRESULT hr = queryInterface(unknown, iid, object);
  release(unknown);  // the creation's own reference
  return hr;
}
StaticClassFactory factory = {{&kStaticClassFactoryVtbl}, createUrlList};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) HRESULT DllGetClassObject(const CLSID* clsid, const IID* iid,
                                                                 void** object) {
  return GetStaticClassObject(factory, CLSID_Duplon, clsid, iid, object);
}

__attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return liveObjects == 0 ? S_OK : S_FALSE;
}
}
