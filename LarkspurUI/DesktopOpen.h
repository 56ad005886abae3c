#pragma once
// Opening a URL with the desktop's default handler (the OpenURI portal inside a
// sandbox), through Qt, never through a shell. Only files, secure web pages and mail
// links reach the desktop (schemes "file", "https" and "mailto", in any case): a link of
// any other scheme may come from a document or a server and could start any program the
// desktop has a handler for, so it is refused with a log line. Settings panes that Linux
// does not have (Links' settings links) are not handed to the desktop either: the attempt
// is logged.
#include "LarkspurKit/Url.h"

namespace larkspur::DesktopOpen {

void open(const Url& url);

}  // namespace larkspur::DesktopOpen
