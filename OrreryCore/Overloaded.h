#pragma once
// A visitor made of lambdas, one for each case of a variant: std::visit over it fails to
// compile when a case has no lambda, so a new case cannot be forgotten silently.
namespace orrery {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

}  // namespace orrery
