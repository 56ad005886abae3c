#pragma once
// Opening a URL with the desktop's default handler (the OpenURI portal inside a
// sandbox), through Qt, never through a shell. Settings panes that Linux does not have
// (Links' settings links) are not handed to the desktop: the attempt is logged.
#include "LarkspurKit/Url.h"

namespace larkspur::DesktopOpen {

void open(const Url& url);

}  // namespace larkspur::DesktopOpen
