#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/base/LineList.h"
#include "core/extract/ReportSink.h"

namespace sifterly {

// The link importer: finds the URLs an HTML document references through a
// tag list, makes each absolute against the base, and reports it with the tag
// text of the entry that found it.
//
// It holds the document (HTML), the tag list (Labels) and a base URL
// (BaseURL). Import scans the document once per entry, in list order, and
// fires OnImportURL for every value found: entry by entry, and within an
// entry in document order. It stores nothing of what it finds.
//
// The scan is shallow: it reads tokens, not a tree, so it also finds URLs in
// commented-out markup and in script text that writes tags. Inside a tag,
// "BASE HREF=value" sets the document's own base for the rest of that entry's
// scan; values are resolved against it, else against BaseURL.
//
// Failures are exceptions: the tokenizer's EParserError ("Line too long on
// line N"), the error of an entry without words ("List index out of bounds
// (0)"), and whatever a handler throws. A failure ends the whole run at once:
// no further entry is scanned and OnEndImport is not fired; URLs reported
// before it stay reported.
//
// Handlers must not change HTML or Labels while a run is going on.
class THTMLImport : protected ReportSink {
 public:
  using TImportURLEvent =
      std::function<void(THTMLImport& sender, const std::string& lab, const std::string& url)>;
  using TNotifyEvent = std::function<void(THTMLImport& sender)>;

  // How Import and ScanLabel scan. Fast (the default) walks the document once
  // for all entries; Reference runs one plain tokenizer pass per entry, the
  // straightforward way, and gives the same events. readSize > 0 makes the
  // reference tokenizer take the document that many bytes per read.
  enum class TScanMode { Fast, Reference };

  // Starts with the 17 default entries, an empty document and no base.
  THTMLImport();
  virtual ~THTMLImport() = default;

  // --- HTML: the document --------------------------------------------------
  // Held as one text in line list text form: every line followed by CR LF.
  // That is what the scans read, so loading a document costs its size once,
  // not a string per line.

  // Copies the lines.
  void setHTML(const LineList& lines);
  // The lines (a copy).
  LineList HTML() const;
  // Takes a text in the line list text form of a file: its bytes up to the
  // first zero byte, lines ending at CR, LF or CR LF.
  void setHTMLText(std::string text);
  // Loads a file's bytes that way. The old document is dropped first, so the
  // two are never held at once; false when the file cannot be read (errno
  // tells why), and HTML is then empty. zeroAt, when given, gets the offset
  // of the zero byte that ended the text (std::string::npos for none).
  bool loadHTMLFromFile(const std::string& path, std::size_t* zeroAt = nullptr);
  // The document as the scans read it: every line followed by CR LF.
  const std::string& HTMLText() const { return FHTML; }
  void clearHTML() { FHTML.clear(); }

  // --- Labels: the tag list ------------------------------------------------
  // One entry per line: a tag name and the names of its attributes that hold
  // URLs ("IMG SRC"); a single word names an attribute of any tag. The list
  // order is the order of the scans and so of the reports.
  LineList& Labels() { return FLabels; }
  const LineList& Labels() const { return FLabels; }
  void setLabels(const LineList& labels) { FLabels = labels; }
  // The text form: every entry followed by CR LF.
  std::string LabelsText() const { return joinLines(FLabels); }
  // Replaces the list by the lines of text (split at CR, LF or CR LF).
  void setLabelsText(std::string_view text) { FLabels = splitLines(text); }
  // The 17 entries a new importer starts with.
  static const LineList& DefaultLabels();

  // --- BaseURL -------------------------------------------------------------
  const std::string& BaseURL() const { return FBaseURL; }
  void setBaseURL(std::string_view url) {
    if (url != FBaseURL) FBaseURL = url;
  }

  // --- Events: an unset one is not fired -----------------------------------
  TImportURLEvent OnImportURL;  // once per URL found
  TNotifyEvent OnStartImport;   // before a run
  TNotifyEvent OnEndImport;     // after a run that completed

  // --- Running -------------------------------------------------------------
  // Start event, the scans for every entry of Labels in list order, end event;
  // returns the number of values found.
  virtual std::int64_t Import();
  // Start event, the scan for one entry, end event; returns its count.
  virtual std::int64_t ImportLabel(const std::string& entry);
  // The scan of the whole document for one entry, without events of its own;
  // returns the number of values it handed to DoImportURL (whether or not a
  // handler is set).
  std::int64_t ScanLabel(const std::string& entry);

  void setScanMode(TScanMode mode, std::size_t readSize = 0) {
    FScanMode = mode;
    FReadSize = readSize;
  }
  TScanMode scanMode() const { return FScanMode; }

 protected:
  virtual void DoStartImport();
  virtual void DoEndImport();
  // Resolves value against docBase or, when that is empty, BaseURL, and fires
  // OnImportURL with the result; does nothing without a handler.
  virtual void DoImportURL(const std::string& docBase, const std::string& lab,
                           const std::string& value);

 private:
  void report(const std::string& docBase, const std::string& lab,
              const std::string& value) override {
    DoImportURL(docBase, lab, value);
  }

  std::string FHTML;
  LineList FLabels;
  std::string FBaseURL;
  TScanMode FScanMode = TScanMode::Fast;
  std::size_t FReadSize = 0;
};

}  // namespace sifterly
