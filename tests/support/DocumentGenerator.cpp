/*
 * Produces deterministic pseudo-random HTML. A Writer owns a 64-bit Mersenne Twister seeded from
 * the generator's seed, and every word, URL, attribute style and element is drawn from it in a
 * fixed order, so equal seeds give equal documents. generate writes a fixed head, then appends
 * lines of random elements and text until the target size is reached. On the way it switches line
 * endings now and then and, when minified is set, sometimes inserts a very long stretch with no
 * line break. Changing the order or number of draws changes every document made from a given seed.
 */
#include "support/DocumentGenerator.h"

#include <random>
#include <string_view>

namespace sifterly::test {

namespace {

class Writer {
 public:
  explicit Writer(std::uint64_t seed) : rng_(seed) {}

  // n must be nonzero; the result is in 0..n-1.
  std::size_t pick(std::size_t n) { return rng_() % n; }
  // chance(4) is true when the draw 0..99 falls in 0..3, so on about 4 of 100 calls.
  bool chance(int percent) { return static_cast<int>(pick(100)) < percent; }
  template <std::size_t N>
  std::string_view oneOf(const std::string_view (&items)[N]) {
    return items[pick(N)];
  }

  std::string word() {
    static const std::string_view words[] = {
        "the",    "download", "archive", "release", "notes",   "version", "mirror",
        "page",   "manual",   "index",   "about",   "project", "history", "sources",
        "update", "image",    "gallery", "section", "chapter", "library", "reference"};
    return std::string(oneOf(words));
  }
  std::string text(std::size_t words) {
    std::string s;
    for (std::size_t i = 0; i < words; ++i) {
      if (i) s += ' ';
      s += word();
      // About 4 in 100 words are followed by a separator, half of them a character reference and
      // half a comma.
      if (chance(4)) s += chance(50) ? " &amp;" : ",";
    }
    return s;
  }
  std::string path(std::string_view ext) {
    std::string p;
    // Zero to two directory words precede the file name, and about 30 in 100 names get a number,
    // as in manual/index-42.html.
    for (std::size_t i = pick(3); i > 0; --i)
      p += word() + "/";
    p += word();
    if (chance(30)) p += "-" + std::to_string(pick(1000));
    p += ext;
    return p;
  }
  std::string url(std::string_view ext) {
    static const std::string_view hosts[] = {"http://www.example.org", "https://cdn.example.net",
                                             "http://mirror.example.com:8080",
                                             "ftp://ftp.example.org"};
    // Six forms with equal odds: absolute with a host, root-relative, parent-relative, with a
    // query string, protocol-relative, and a bare relative path.
    switch (pick(6)) {
      case 0:
        return std::string(oneOf(hosts)) + "/" + path(ext);
      case 1:
        return "/" + path(ext);
      case 2:
        return "../" + path(ext);
      case 3:
        return path(ext) + "?id=" + std::to_string(pick(9999)) + "&amp;lang=en";
      case 4:
        return "//static.example.com/" + path(ext);
      default:
        return path(ext);
    }
  }
  // An attribute with a value in one of the ways pages write them.
  std::string attr(std::string_view name, const std::string& value) {
    switch (pick(10)) {
      case 0:
        return std::string(name) + "='" + value + "'";
      case 1:
        // An unquoted value is written only when it holds none of these characters; otherwise it
        // falls through to the spaced double-quoted form, so the attribute still reads back whole.
        if (value.find_first_of(" \"'<>`") == std::string::npos)
          return std::string(name) + "=" + value;
        [[fallthrough]];
      case 2:
        return std::string(name) + " = \"" + value + "\"";
      // The remaining seven of ten draws use plain double quotes.
      default:
        return std::string(name) + "=\"" + value + "\"";
    }
  }
  std::string element(std::string& nl) {
    // Of 24 draws, six give anchors, three give images and each other case one, with draw 23
    // giving a body tag. nl is placed inside multi-line elements; an empty nl keeps them on one
    // line.
    switch (pick(24)) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
      case 5:
        return "<a " + attr("href", url(".html")) + (chance(40) ? " class=\"nav\"" : "") + ">" +
               text(1 + pick(4)) + "</a>";
      case 6:
      case 7:
      case 8:
        return "<img " + attr("src", url(".png")) + " alt=\"" + text(2) +
               "\" width=" + std::to_string(pick(800)) + ">";
      case 9:
        return "<table " + attr("background", url(".gif")) + "><tr><td " +
               attr("background", url(".jpg")) + ">" + text(3) + "</td><th " +
               attr("background", url(".jpg")) + ">" + text(1) + "</th></tr>" + nl + "</table>";
      case 10:
        return "<form action=\"/cgi-bin/search\" " + attr("target", "_blank") + "><input " +
               attr("src", url(".gif")) + " type=image name=go></form>";
      case 11:
        return "<iframe " + attr("src", url(".html")) + " width=300></iframe>";
      case 12:
        return "<frameset cols=\"50%,50%\"><frame " + attr("src", url(".html")) +
               "><frame src=\"right.html\"></frameset>";
      case 13:
        return "<object classid=\"clsid:" + std::to_string(pick(99999)) + "\" " +
               attr("codebase", url(".cab")) + " " + attr("data", url(".swf")) +
               " name=movie usemap=\"#m\"></object>";
      case 14:
        return "<embed " + attr("src", url(".mid")) + " autostart=false></embed>";
      case 15:
        return "<map name=m><area shape=rect coords=\"0,0,10,10\" " + attr("href", url(".html")) +
               "></map>";
      case 16:
        return "<!-- <a href=\"" + path(".old.html") + "\"> " + text(3) + " -->";
      case 17:
        return "<script type=\"text/javascript\">" + nl + "var u = '" + path(".js") +
               "'; if (a < b && c > d) { document.write('<img src=\"' + u + '\">'); }" + nl +
               "</script>";
      case 18:
        return "<script " + attr("src", url(".js")) + "></script>";
      case 19:
        return "<link rel=stylesheet " + attr("href", url(".css")) + ">";
      case 20:
        return "<p style=\"color: #336; margin: 0\">" + text(8 + pick(40)) + "</p>";
      case 21:
        return "<a href=\"" + url(".html") + "\"" + nl + "   title=\"" + text(3) + "\">" + text(2) +
               "</a>";
      case 22:
        // ids_ lives as long as the Writer, so each generate call numbers its divs from d1 upward.
        return "<div id=\"d" + std::to_string(++ids_) + "\"><span>" + text(5) + "</span></div>";
      default:
        return "<body " + attr("background", url(".jpg")) + " bgcolor=white>";
    }
  }

 private:
  std::mt19937_64 rng_;
  std::size_t ids_ = 0;  // ids are unique, as on real pages
};

}  // namespace

std::string DocumentGenerator::generate(std::size_t size) const {
  Writer w(seed);
  std::string doc;
  // The loop stops only after passing size, and one element or minified stretch can overshoot, so
  // extra room is reserved.
  doc.reserve(size + 4096);
  // The first line end is drawn before anything else is written; it is redrawn on about 3 in 100
  // lines below.
  std::string nl = w.chance(50) ? "\r\n" : "\n";
  doc += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">" + nl;
  doc += "<html><head><title>" + w.text(4) + "</title>" + nl;
  doc += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">" + nl;
  doc += "<meta http-equiv=\"Refresh\" content=\"600; URL=" + w.path(".html") + "\">" + nl;
  doc += "<link rel=\"stylesheet\" href=\"" + w.url(".css") + "\">" + nl;
  doc += "<bgsound src=\"" + w.path(".wav") + "\" loop=1>" + nl;
  doc += "<isindex action=\"/cgi-bin/" + w.word() + "\">" + nl;
  doc += "</head>" + nl;
  while (doc.size() < size) {
    // On about 1 in 100 lines, 100000 to 399999 more bytes are written with empty line ends, then
    // closed by one real line end.
    if (minified && w.chance(1)) {
      // A minified stretch: markup without a single line break.
      std::string none;
      const std::size_t target = doc.size() + 100000 + w.pick(300000);
      while (doc.size() < target)
        doc += w.element(none);
      doc += nl;
      continue;
    }
    if (w.chance(2))
      doc += "<base href=\"" + std::string(w.chance(50) ? "http://base.example.org/d/" : "") +
             "\">" + nl;
    if (w.chance(3)) nl = w.chance(50) ? "\r\n" : "\n";
    std::string line;
    // Most lines carry 1 to 4 elements; about one in ten carries 1 to 40, mixing short and long
    // lines.
    const std::size_t elements = 1 + w.pick(w.chance(10) ? 40 : 4);
    for (std::size_t i = 0; i < elements; ++i) {
      line += w.element(nl);
      if (w.chance(50)) line += " " + w.text(1 + w.pick(12)) + " ";
    }
    doc += line + nl;
  }
  // Because the loop runs until size is reached, the returned document is never shorter than size.
  doc += "</body></html>" + nl;
  return doc;
}

}  // namespace sifterly::test
