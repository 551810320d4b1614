#pragma once
// Why a file did not open, for the user, from the document interface's open result. One
// table for every place that tells it, each in its own wording.

#include <string>

enum class EOpenFailureWording {
  Job,      // the reason a conversion job failed with
  Checked,  // a batch that checked the file itself: tells a missing file and a folder apart
  Listing,  // a line of the file listing (--info): a short lower-case phrase
};

// The reason for open result `code` (negative); `path` (only read for Checked) is the file.
std::wstring DescribeOpenFailure(int code, EOpenFailureWording wording, const std::wstring& path = {});
