#pragma once
// The names by which one running application of the family tells the others that it
// holds the notch area, that it gave it up, or asks who holds it. Each is the family's
// reverse-DNS prefix (fixed when the kit is built) followed by ".wickerby.notch." and the
// word. On the session bus the three travel as signals of the interface named by
// interface(), each under the last word of its name as the member ("claim", "release",
// "query"), with the sender's process identifier text as the argument.
//
// Each name is built once, on first use, and may then be read from any thread.
#include <cstdint>
#include <string>

namespace larkspur::NotchClaim {

// "<prefix>.wickerby.notch.claim": sent on taking the area, and again in answer to each
// query while the area is held.
const std::string& claim();
// "<prefix>.wickerby.notch.release": sent on giving the area up.
const std::string& release();
// "<prefix>.wickerby.notch.query": asks the holder to say so again.
const std::string& query();
// "<prefix>.wickerby.notch": the part every name shares.
const std::string& interface();

// A process identifier as decimal text, with no leading zeros and no plus sign.
std::string pidText(int32_t pid);

}  // namespace larkspur::NotchClaim
