/*
 * Resolves references against a base the way RFC 3986 does, and finds a page's folder. split cuts
 * both base and reference into components that are views into their text. ResolveReference then
 * picks each target component from the reference or the base following section 5.2.2, runs every
 * chosen path except an inherited base path through removeDotSegments, and joins the result back
 * into one string. ReferenceScheme decides, for split too, whether a text starts with a scheme.
 */
#include "core/url/UrlReference.h"

#include "core/url/UrlParts.h"

namespace sifterly {

namespace {

// A reference cut into the five components of RFC 3986; the flags tell an
// empty component from a missing one.
struct Components {
  std::string_view scheme, authority, path, query, fragment;
  // A flag tells "x?" (empty query, recomposed with its "?") from "x" (no query at all).
  bool hasScheme = false, hasAuthority = false, hasQuery = false, hasFragment = false;
};

Components split(std::string_view s) {
  Components c;
  if (std::string_view scheme = ReferenceScheme(s); !scheme.empty()) {
    c.scheme = scheme;
    c.hasScheme = true;
    // The scheme and its ":" are dropped, so the remaining text starts with the authority or the
    // path.
    s.remove_prefix(scheme.size() + 1);
  }
  // The fragment is cut first, so a "?" inside the fragment stays part of it.
  if (const std::size_t hash = s.find('#'); hash != std::string_view::npos) {
    c.fragment = s.substr(hash + 1);
    c.hasFragment = true;
    s = s.substr(0, hash);
  }
  if (const std::size_t question = s.find('?'); question != std::string_view::npos) {
    c.query = s.substr(question + 1);
    c.hasQuery = true;
    s = s.substr(0, question);
  }
  // The authority runs to the next "/"; query and fragment are already cut away.
  if (s.substr(0, 2) == "//") {
    s.remove_prefix(2);
    const std::size_t slash = s.find('/');
    c.authority = s.substr(0, slash);
    c.hasAuthority = true;
    // The path keeps its leading "/"; with no "/" after the authority the path is empty.
    s = slash == std::string_view::npos ? std::string_view() : s.substr(slash);
  }
  c.path = s;
  return c;
}

// RFC 3986 section 5.2.4.
std::string removeDotSegments(std::string_view in) {
  std::string out;
  while (!in.empty()) {
    if (in.substr(0, 3) == "../") {
      in.remove_prefix(3);
    } else if (in.substr(0, 2) == "./") {
      in.remove_prefix(2);
    } else if (in.substr(0, 3) == "/./") {
      in.remove_prefix(2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.substr(0, 4) == "/../" || in == "/..") {
      in = in.size() == 3 ? std::string_view("/") : in.substr(3);
      // A "/.." step removes the last segment written along with its "/": out "/a/b" becomes "/a";
      // with no "/" in out, all of out goes.
      const std::size_t last = out.rfind('/');
      out.erase(last == std::string::npos ? 0 : last);
    } else if (in == "." || in == "..") {
      in = {};
    } else {
      // The search starts at 1, so a segment is copied together with its own leading "/".
      const std::size_t next = in.find('/', 1);
      const std::size_t n = next == std::string_view::npos ? in.size() : next;
      out.append(in.substr(0, n));
      in.remove_prefix(n);
    }
  }
  return out;
}

}  // namespace

std::string_view ReferenceScheme(std::string_view reference) {
  const std::size_t colon = reference.find(':');
  // A colon at 0 gives no scheme; "a/b:c" is relative too, because IsSchemeName rejects the "/"
  // before the colon.
  if (colon == std::string_view::npos || colon == 0) return {};
  const std::string_view scheme = reference.substr(0, colon);
  return IsSchemeName(scheme) ? scheme : std::string_view();
}

std::string ResolveReference(std::string_view base, std::string_view reference) {
  const Components b = split(base), r = split(reference);
  Components t;
  std::string path;
  if (r.hasScheme) {
    t = r;
    // Only the path is changed; authority, query and fragment come from the reference as they are.
    path = removeDotSegments(r.path);
  } else {
    t.scheme = b.scheme;
    t.hasScheme = b.hasScheme;
    if (r.hasAuthority) {
      t.authority = r.authority;
      t.hasAuthority = true;
      path = removeDotSegments(r.path);
      t.query = r.query;
      t.hasQuery = r.hasQuery;
    } else {
      t.authority = b.authority;
      t.hasAuthority = b.hasAuthority;
      // An empty reference path keeps the base path as it is; the query comes from the reference
      // only when it has one, so "" resolves to the base without its fragment.
      if (r.path.empty()) {
        path = b.path;
        t.query = r.hasQuery ? r.query : b.query;
        t.hasQuery = r.hasQuery || b.hasQuery;
      } else {
        if (r.path.front() == '/') {
          path = removeDotSegments(r.path);
        } else if (b.hasAuthority && b.path.empty()) {
          path = removeDotSegments("/" + std::string(r.path));
        } else {
          // The reference replaces the base's last segment: "/a/b" with "c/../d" merges to
          // "/a/c/../d", which becomes "/a/d".
          const std::size_t slash = b.path.rfind('/');
          std::string merged(slash == std::string_view::npos ? std::string_view()
                                                             : b.path.substr(0, slash + 1));
          merged.append(r.path);
          path = removeDotSegments(merged);
        }
        t.query = r.query;
        t.hasQuery = r.hasQuery;
      }
    }
    t.fragment = r.fragment;
    t.hasFragment = r.hasFragment;
  }
  std::string out;
  // The recomposed string holds each component only when its flag is set, so an empty query or
  // fragment that was present keeps its "?" or "#".
  if (t.hasScheme) out.append(t.scheme).append(":");
  if (t.hasAuthority) out.append("//").append(t.authority);
  out += path;
  if (t.hasQuery) out.append("?").append(t.query);
  if (t.hasFragment) out.append("#").append(t.fragment);
  return out;
}

std::string PageFolder(std::string_view url) {
  const std::size_t host = HostLength(url);
  // Query and fragment are searched for only after the Host part; the path ends at the first "?"
  // or "#".
  const std::string_view path = url.substr(0, url.find_first_of("?#", host));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos || slash < host) return std::string(url.substr(0, host));
  return std::string(path.substr(0, slash + 1));
}

}  // namespace sifterly
