// Handing a URL to Duplon: one object of its component class, one call of
// IUrlList's AddUrl with the job as text.
#include <sys/stat.h>

#include "core/base/Files.h"
#include "core/handoff/Endpoints.h"
#include "core/handoff/IDuplon.h"

namespace sifterly {

namespace {

// The job text: with a file name, its name and folder (without the trailing
// separator) first; then the information and the URL, the URL last and
// without a line break. Values go as they are.
std::string jobOf(const std::string& url, const std::string& fileName, const std::string& info) {
  std::string job;
  if (!fileName.empty()) {
    std::string dir = extractFilePath(fileName);
    if (dir.size() > 1) dir.pop_back();
    if (!dir.empty() && !directoryExists(dir)) ::mkdir(dir.c_str(), 0777);  // one level
    job += "SaveAs=" + extractFileName(fileName) + "\r\n";
    job += "StoreIn=" + dir + "\r\n";
  }
  job += "Info=" + info + "\r\n";
  job += "URL=" + url;
  return job;
}

// The string argument, freed on every way out.
class OwnedBstr {
 public:
  explicit OwnedBstr(std::string_view text) : s_(bstrFromBytes(text)) {}
  ~OwnedBstr() { SysFreeString(s_); }
  OwnedBstr(const OwnedBstr&) = delete;
  OwnedBstr& operator=(const OwnedBstr&) = delete;
  BSTR get() const { return s_; }

 private:
  BSTR s_;
};

}  // namespace

bool SendToDuplon(const std::string& URL, const std::string& FileName, const std::string& Info) {
  ComPtr<IUnknown> object;
  ComPtr<IUrlList> list;
  HRESULT hr = CoCreateInstance(CLSID_Duplon, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                IID_IUnknown, object.out());
  if (SUCCEEDED(hr) && object)
    hr = object->vtbl->QueryInterface(object.get(), &IID_IUrlList, list.out());
  if (FAILED(hr) || !list) {
    ReportSendError(
        "IDuplon.dll not registered!\r\nPlease register it using \"regsvr32.exe iduplon.dll\"");
    return false;
  }
  OwnedBstr job(jobOf(URL, FileName, Info));
  if (!job.get() || FAILED(list->vtbl->AddUrl(list.get(), job.get()))) {
    ReportSendError("URL sending failed");
    return false;
  }
  return true;
}

}  // namespace sifterly
