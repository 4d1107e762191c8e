#include "support/TlsTestServer.h"

#include <stdexcept>
#include <vector>

namespace sifterly::test {

namespace {

const char* const kNames[] = {"valid", "expired", "other", "self"};

void run(const std::vector<std::string>& argv, const std::string& log) {
  ChildProcess p(argv, log);
  if (p.wait(30000) != 0) throw std::runtime_error("openssl failed: see " + log);
}

// A key on the P-256 curve: made in a moment, unlike an RSA key.
std::vector<std::string> newKeyRequest(const std::string& key, const std::string& out,
                                       const std::string& subject, bool selfSigned) {
  std::vector<std::string> argv{
      "openssl", "req",     "-newkey", "ec",   "-pkeyopt", "ec_paramgen_curve:prime256v1",
      "-nodes",  "-keyout", key,       "-out", out,        "-subj",
      subject};
  if (selfSigned) {
    argv.insert(argv.begin() + 2, "-x509");
    argv.insert(argv.end(), {"-days", "2", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"});
  }
  return argv;
}

}  // namespace

TestPki::TestPki() {
  std::string log = dir_.file("openssl.log");
  caFile_ = dir_.file("ca.pem");
  std::string caKey = dir_.file("ca.key");
  run(newKeyRequest(caKey, caFile_, "/CN=Sifterly Test CA", true), log);
  struct Spec {
    Cert cert;
    const char* subject;
    const char* altNames;
    const char* days;  // "-1": not after lies before not before, so it has expired
  } specs[] = {
      {Valid, "/CN=localhost", "subjectAltName=IP:127.0.0.1,DNS:localhost", "2"},
      {Expired, "/CN=localhost", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-1"},
      {OtherHost, "/CN=host.example", "subjectAltName=DNS:host.example", "2"},
  };
  for (const Spec& s : specs) {
    std::string csr = dir_.file(std::string(kNames[s.cert]) + ".csr");
    std::string ext =
        dir_.write(std::string(kNames[s.cert]) + ".ext", s.altNames + std::string("\n"));
    run(newKeyRequest(keyFile(s.cert), csr, s.subject, false), log);
    run({"openssl", "x509", "-req", "-in", csr, "-CA", caFile_, "-CAkey", caKey, "-CAcreateserial",
         "-days", s.days, "-extfile", ext, "-out", certFile(s.cert)},
        log);
  }
  run(newKeyRequest(keyFile(SelfSigned), certFile(SelfSigned), "/CN=localhost", true), log);
}

std::string TestPki::certFile(Cert c) const {
  return dir_.file(std::string(kNames[c]) + ".pem");
}

std::string TestPki::keyFile(Cert c) const {
  return dir_.file(std::string(kNames[c]) + ".key");
}

TlsTestServer::TlsTestServer(const std::string& folder, const std::string& certFile,
                             const std::string& keyFile)
    : scheme_(certFile.empty() ? "http" : "https") {
  for (int attempt = 0; attempt < 5; ++attempt) {
    port_ = freeLoopbackPort();
    std::vector<std::string> argv{"python3", SIFTERLY_TEST_SUPPORT "/tls_test_server.py",
                                  "--port",  std::to_string(port_),
                                  "--dir",   folder};
    if (certFile.empty())
      argv.push_back("--plain");
    else
      argv.insert(argv.end(), {"--cert", certFile, "--key", keyFile});
    process_ = std::make_unique<ChildProcess>(argv);
    if (waitForLoopbackPort(port_, 20000, process_->pid())) return;
    process_.reset();
  }
  throw std::runtime_error("tls_test_server.py did not start");
}

std::unique_ptr<TlsTestServer> TlsTestServer::plain(const std::string& folder) {
  return std::make_unique<TlsTestServer>(folder, "", "");
}

TlsTestServer::~TlsTestServer() = default;

std::string TlsTestServer::url(const std::string& path) const {
  return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace sifterly::test
