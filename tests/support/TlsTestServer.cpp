/*
 * Makes a small certificate authority with the openssl command and runs a Python server child on
 * several loopback ports. TestPki runs every openssl step in its constructor and throws when any
 * step exits non-zero. File names come from kNames, so certFile and keyFile only build paths.
 * TlsTestServer picks one distinct port per endpoint, passes them all to a single script process,
 * and retries with fresh ports up to five times when any port does not come up.
 */
#include "support/TlsTestServer.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace sifterly::test {

namespace {

// Indexed by the Cert values, so the order must match Valid, Expired, OtherHost, SelfSigned.
const char* const kNames[] = {"valid", "expired", "other", "self"};

void run(const std::vector<std::string>& argv, const std::string& log) {
  ChildProcess p(argv, log);
  // Every step writes to the shared openssl.log, which the exception names so a failure can be
  // read there.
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
  // The authority is itself self-signed and must exist before the loop, which signs with ca.pem
  // and ca.key.
  run(newKeyRequest(caKey, caFile_, "/CN=Sifterly Test CA", true), log);
  struct Issued {
    Cert cert;
    const char* subject;
    const char* altNames;
    const char* days;  // "-1": not after lies before not before, so it has expired
  } issued[] = {
      {Valid, "/CN=localhost", "subjectAltName=IP:127.0.0.1,DNS:localhost", "2"},
      {Expired, "/CN=localhost", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-1"},
      {OtherHost, "/CN=host.example", "subjectAltName=DNS:host.example", "2"},
  };
  for (const Issued& s : issued) {
    std::string csr = dir_.file(std::string(kNames[s.cert]) + ".csr");
    std::string ext =
        dir_.write(std::string(kNames[s.cert]) + ".ext", s.altNames + std::string("\n"));
    // Each certificate gets a key and a signing request. Its .ext file carries the subjectAltName
    // line that the x509 -req step adds to the certificate.
    run(newKeyRequest(keyFile(s.cert), csr, s.subject, false), log);
    run({"openssl", "x509", "-req", "-in", csr, "-CA", caFile_, "-CAkey", caKey, "-CAcreateserial",
         "-days", s.days, "-extfile", ext, "-out", certFile(s.cert)},
        log);
  }
  // Signed with its own key, so this certificate does not chain to ca.pem.
  run(newKeyRequest(keyFile(SelfSigned), certFile(SelfSigned), "/CN=localhost", true), log);
}

std::string TestPki::certFile(Cert c) const {
  return dir_.file(std::string(kNames[c]) + ".pem");
}

std::string TestPki::keyFile(Cert c) const {
  return dir_.file(std::string(kNames[c]) + ".key");
}

TlsTestServer::TlsTestServer(const std::string& folder, const std::vector<Endpoint>& endpoints)
    : endpoints_(endpoints) {
  // A port may be taken between choosing and binding it: try a few.
  for (int attempt = 0; attempt < 5; ++attempt) {
    std::vector<std::string> argv{"python3", SIFTERLY_TEST_SUPPORT "/tls_test_server.py", "--dir",
                                  folder};
    ports_.clear();
    for (const Endpoint& e : endpoints_) {
      int port = freeLoopbackPort();
      // A port is drawn again until it differs from those already chosen, because a port found
      // free is not held and the same one can come back.
      while (std::find(ports_.begin(), ports_.end(), port) != ports_.end())
        port = freeLoopbackPort();
      ports_.push_back(port);
      // For example, a plain endpoint then a TLS endpoint on ports 40001 and 40002 add "--plain
      // 40001 --tls 40002,cert,key".
      if (e.certFile.empty())
        argv.insert(argv.end(), {"--plain", std::to_string(port)});
      else
        argv.insert(argv.end(),
                    {"--tls", std::to_string(port) + "," + e.certFile + "," + e.keyFile});
    }
    process_ = std::make_unique<ChildProcess>(argv);
    bool up = true;
    for (int port : ports_)
      up = up && waitForLoopbackPort(port, 20000, process_->pid());
    if (up) return;
    process_.reset();
  }
  throw std::runtime_error("tls_test_server.py did not start");
}

TlsTestServer::~TlsTestServer() = default;

std::string TlsTestServer::url(const std::string& path, std::size_t endpoint) const {
  // at() throws std::out_of_range for an endpoint index past the list.
  return std::string(endpoints_.at(endpoint).certFile.empty() ? "http" : "https") +
         "://127.0.0.1:" + std::to_string(ports_.at(endpoint)) + path;
}

}  // namespace sifterly::test
