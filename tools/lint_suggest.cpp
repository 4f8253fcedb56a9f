/*
 * Folds both names into lists of whole characters, then strips their common start and common end
 * and judges what is left between. Working on characters keeps a double-byte one a single edit.
 */
#include "lint_suggest.h"

#include <string>
#include <vector>

#include "base/sjis.h"

namespace tsumugi {

namespace {

// The characters of a CP932 text, ASCII letters lowercased, each a double-byte pair or a byte.
std::vector<std::string_view> Characters(std::string_view text, std::string& folded) {
  // The returned views point into `folded`, so the caller must keep it alive and unchanged while
  // using them.
  folded.assign(text);
  std::vector<std::string_view> out;
  for (size_t i = 0; i < folded.size();) {
    size_t n = IsLeadByte(folded[i]) && i + 1 < folded.size() ? 2 : 1;
    // A pair's second byte can fall within A to Z, so only single bytes are lowercased.
    if (n == 1 && folded[i] >= 'A' && folded[i] <= 'Z') folded[i] += 'a' - 'A';
    out.push_back(std::string_view(folded).substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

bool NearName(std::string_view a, std::string_view b) {
  std::string foldedA;
  std::string foldedB;
  std::vector<std::string_view> x = Characters(a, foldedA);
  std::vector<std::string_view> y = Characters(b, foldedB);
  if (x == y) return true;
  if (x.size() > y.size()) x.swap(y);
  if (x.size() < 3 || y.size() - x.size() > 1) return false;
  size_t front = 0;
  while (front < x.size() && x[front] == y[front]) ++front;
  // Stopping at `front` keeps a character from being counted in both runs.
  size_t back = 0;
  while (back < x.size() - front && x[x.size() - 1 - back] == y[y.size() - 1 - back]) ++back;
  size_t differentX = x.size() - front - back;
  if (x.size() < y.size()) return differentX == 0;  // one added
  if (differentX == 1) return true;                 // one changed
  // For "flga" and "flag", front is 2 and back 0, leaving "ga" against "ag".
  return differentX == 2 && x[front] == y[front + 1] && x[front + 1] == y[front];
}

}  // namespace tsumugi
