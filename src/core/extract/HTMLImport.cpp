/*
 * Implements the link importer's document storage and its runs. The document is kept as one string
 * in line list text form. Each scan either walks that string directly (fast mode) or tokenizes a
 * MemorySource over it, once per entry (reference mode). A run fires the start event, then the
 * scans, then the end event, so an exception from a scan skips the end event. Values reach
 * DoImportURL through the private report override, which makes the importer its own sink.
 */
#include "core/extract/HTMLImport.h"

#include "core/base/MemorySource.h"
#include "core/extract/FastScan.h"
#include "core/extract/ReferenceScan.h"
#include "core/url/UrlParts.h"

namespace sifterly {

THTMLImport::THTMLImport() : FLabels(DefaultLabels()) {}

const LineList& THTMLImport::DefaultLabels() {
  static const LineList labels = {
      "A HREF",         "AREA HREF",
      "BGSOUND SRC",    "BODY BACKGROUND",
      "EMBED SRC",      "FORM TARGET",
      "FRAME SRC",      "IFRAME SRC",
      "IMG SRC",        "INPUT SRC",
      "ISINDEX ACTION", "LINK HREF",
      "META URL",       "OBJECT CLASSID CODEBASE DATA NAME USEMAP",
      "SCRIPT SRC",     "TD BACKGROUND",
      "TH BACKGROUND",
  };
  return labels;
}

void THTMLImport::setHTML(const LineList& lines) {
  FHTML = joinLines(lines);
}

LineList THTMLImport::HTML() const {
  return splitLines(FHTML);
}

void THTMLImport::setHTMLText(std::string text) {
  makeLineListText(text);
  FHTML = std::move(text);
}

bool THTMLImport::loadHTMLFromFile(const std::string& path, std::size_t* zeroAt) {
  // Free the old document first, so the two are never held at once.
  std::string().swap(FHTML);
  // readLineListFile yields nothing on failure; FHTML is already empty by then, so a failed load
  // leaves no document behind.
  auto text = readLineListFile(path, zeroAt);
  if (!text) return false;
  FHTML = std::move(*text);
  return true;
}

void THTMLImport::DoStartImport() {
  if (OnStartImport) OnStartImport(*this);
}

void THTMLImport::DoEndImport() {
  if (OnEndImport) OnEndImport(*this);
}

void THTMLImport::DoImportURL(const std::string& docBase, const std::string& lab,
                              const std::string& value) {
  if (!OnImportURL) return;
  OnImportURL(*this, lab, ResolveURL(docBase, FBaseURL, value));
}

std::int64_t THTMLImport::ScanLabel(const std::string& entry) {
  if (FScanMode == TScanMode::Fast) return FastScanLabel(FHTML, entry, *this);
  MemorySource source(FHTML, FReadSize);
  return ReferenceScanLabel(source, entry, *this);
}

std::int64_t THTMLImport::ImportLabel(const std::string& entry) {
  DoStartImport();
  const std::int64_t count = ScanLabel(entry);
  DoEndImport();
  return count;
}

std::int64_t THTMLImport::Import() {
  DoStartImport();
  std::int64_t count = 0;
  if (FScanMode == TScanMode::Fast) {
    // The whole list goes in at once; the reports still come entry by entry, as the loop below
    // would give them.
    count = FastScanLabels(FHTML, FLabels, *this);
  } else {
    const std::size_t entries = FLabels.size();  // read once, before the first scan
    // Counts add up across entries; an exception from any scan leaves the sum unreturned and
    // DoEndImport unfired.
    for (std::size_t i = 0; i < entries; ++i)
      count += ScanLabel(FLabels[i]);
  }
  DoEndImport();
  return count;
}

}  // namespace sifterly
