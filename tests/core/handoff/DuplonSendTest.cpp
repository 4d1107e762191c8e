/*
 * Tests SendToDuplon, which hands a URL, an optional local file name and an info text to the
 * Duplon component. The first send starts the program, and the effect is read back from the
 * sandbox's logs, the downloaded files or the job files in the queue folder. The fixture adds
 * CoInitialize/CoUninitialize around each HandoffTest. everyObjectReleased asks the loaded
 * component library, through DllCanUnloadNow, whether any of its objects is still alive after the
 * sends.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/base/Files.h"
#include "core/handoff/Endpoints.h"
#include "core/handoff/HandoffFixture.h"
#include "core/handoff/IDuplon.h"
#include "core/platform/Registry.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

// Compared as the whole message text, CRLF included.
const char* const kNotRegistered =
    "IDuplon.dll not registered!\r\nPlease register it using \"regsvr32.exe iduplon.dll\"";

class DuplonSendTest : public HandoffTest {
 protected:
  void SetUp() override {
    HandoffTest::SetUp();
    CoInitialize();
  }
  void TearDown() override { CoUninitialize(); }

  std::string library() const { return extractFilePath(ManagerSandbox::duplon()) + "iduplon.so"; }

  // True when no object of the component library lives (or it is not loaded).
  bool everyObjectReleased() const {
    // RTLD_NOLOAD only returns a handle when the library is already loaded, never loading it;
    // dlclose drops the reference this call added.
    void* lib = ::dlopen(library().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return true;
    auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(::dlsym(lib, "DllCanUnloadNow"));
    // A library without DllCanUnloadNow counts as not released.
    bool released = canUnload && canUnload() == S_OK;
    ::dlclose(lib);
    return released;
  }

  std::string queueDir() const { return sandbox.dir().file("data/duplon/queue"); }
};

TEST_F(DuplonSendTest, DownloadsIntoTheNamedFileOrTheDefaultFolder) {
  ASSERT_TRUE(sandbox.registerDuplon());
  // The first send starts the program.
  ASSERT_FALSE(ManagerSandbox::serving("Duplon"));
  std::string named = sandbox.dir().file("got/a.bin");
  EXPECT_TRUE(SendToDuplon(url("a.bin"), named, "first job"));
  // The folder is there right after the call, before Duplon downloads anything.
  EXPECT_TRUE(directoryExists(sandbox.dir().file("got")));  // made by the sender
  EXPECT_TRUE(SendToDuplon(url("b.bin"), "", ""));
  EXPECT_TRUE(everyObjectReleased());

  auto queued = sandbox.waitForLog("duplon", "queued", url("a.bin"));
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].detail, "first job");
  auto a = sandbox.waitForLog("duplon", "done", url("a.bin"));
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].file, named);
  EXPECT_EQ(readFile(named), served("a.bin"));
  auto b = sandbox.waitForLog("duplon", "done", url("b.bin"));
  ASSERT_EQ(b.size(), 1u);
  // With no file name, Duplon saves under its own default folder with the URL's name.
  std::string fallback = sandbox.downloads() + "/Duplon/b.bin";
  EXPECT_EQ(b[0].file, fallback);
  EXPECT_EQ(readFile(fallback), served("b.bin"));
  EXPECT_TRUE(ManagerSandbox::serving("Duplon"));
  EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(DuplonSendTest, TheJobTextIsSentLineByLine) {
  ASSERT_TRUE(sandbox.registerDuplon());
  // A program that takes nothing: the jobs stay in the queue to be read.
  Registry classes(RegistryRoot::ClassesRoot);
  // Pointing LocalServer32 at /bin/true gives the class a program that exits at once, so each job
  // stays in the queue as written.
  ASSERT_TRUE(classes.openKey("CLSID\\" + guidToString(CLSID_Duplon) + "\\LocalServer32", false));
  classes.writeString("", "/bin/true");

  std::string dl = sandbox.dir().file("dl");
  struct Case {
    std::string fileName, info, job;
    bool folderMade;  // the file's folder exists after the send
  };
  // A job is CRLF-separated lines with no final CRLF; SaveAs and StoreIn appear only when a file
  // name is given, and Info always appears. The third case makes dl, which later cases keep, so
  // only x/y is missing in the fourth.
  const Case cases[] = {
      {"", "", "Info=\r\nURL=http://h/a.zip", false},
      {"", "some info", "Info=some info\r\nURL=http://h/a.zip", false},
      {dl + "/a.zip", "i", "SaveAs=a.zip\r\nStoreIn=" + dl + "\r\nInfo=i\r\nURL=http://h/a.zip",
       true},
      // One missing level is made; deeper ones are Duplon's to make.
      {dl + "/x/y/a.zip", "",
       "SaveAs=a.zip\r\nStoreIn=" + dl + "/x/y\r\nInfo=\r\nURL=http://h/a.zip", false},
      {"a.zip", "", "SaveAs=a.zip\r\nStoreIn=\r\nInfo=\r\nURL=http://h/a.zip", false},
      // Values go as they are, quotes and all.
      {dl + "/\"q\".zip", "a=b",
       "SaveAs=\"q\".zip\r\nStoreIn=" + dl + "\r\nInfo=a=b\r\nURL=http://h/a.zip", true},
  };
  for (const Case& c : cases) {
    // The queue is cleared per case, so exactly one job file should be there.
    std::filesystem::remove_all(queueDir());
    EXPECT_TRUE(SendToDuplon("http://h/a.zip", c.fileName, c.info)) << c.fileName;
    auto files = std::filesystem::directory_iterator(queueDir());
    std::vector<std::string> jobs;
    for (const auto& f : files)
      jobs.push_back(readFile(f.path()));
    ASSERT_EQ(jobs.size(), 1u) << c.fileName;
    EXPECT_EQ(jobs[0], c.job) << c.fileName;
    // The folder check applies only to names with a directory part.
    if (c.fileName.find('/') != std::string::npos) {
      EXPECT_EQ(directoryExists(extractFilePath(c.fileName)), c.folderMade) << c.fileName;
    }
  }
  EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(DuplonSendTest, JobsThatArriveAtOnceAreAllDownloaded) {
  ASSERT_TRUE(sandbox.registerDuplon());
  // Four senders times three jobs: all 12 must be taken.
  EXPECT_EQ(sendAtOnce([](const std::string& url, const std::string& file) {
              return SendToDuplon(url, file, "");
            }),
            12);
  expectAllDownloaded("duplon");
  EXPECT_TRUE(everyObjectReleased());
}

// Without registerDuplon the class is absent; the x folder is never made, so the check comes
// before any folder is created.
TEST_F(DuplonSendTest, WithoutTheClassRegisteredNothingIsSent) {
  EXPECT_FALSE(SendToDuplon(url("b.bin"), sandbox.dir().file("x/b.bin"), ""));
  EXPECT_EQ(prompts.messageTexts(), std::vector<std::string>{kNotRegistered});
  EXPECT_FALSE(directoryExists(sandbox.dir().file("x")));
  // With IgnoreErrors the second failure shows no box, so the count stays at one.
  settings().IgnoreErrors = true;
  EXPECT_FALSE(SendToDuplon(url("b.bin"), "", ""));
  EXPECT_EQ(prompts.asked.size(), 1u);
}

TEST_F(DuplonSendTest, AJobDuplonRefusesIsReportedAsSendingFailed) {
  ASSERT_TRUE(sandbox.registerDuplon());
  EXPECT_FALSE(SendToDuplon("ftp://127.0.0.1/b.bin", "", ""));
  EXPECT_EQ(prompts.messageTexts(), std::vector<std::string>{"URL sending failed"});
  // Objects are released on the failure path too.
  EXPECT_TRUE(everyObjectReleased());
  EXPECT_EQ(sandbox.waitForLog("duplon", "refused", "ftp://127.0.0.1/b.bin").size(), 1u);
  EXPECT_FALSE(ManagerSandbox::serving("Duplon"));  // nothing to start it for
}

}  // namespace
