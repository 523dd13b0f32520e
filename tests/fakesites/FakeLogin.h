#pragma once
// The account a fake accepts, whichever way the fake keeps it: a header of its own so that
// a test needs no fake to read one.

#include <string>

namespace brennix::test {

// What a user types to log in to a fake.
struct FakeLogin {
    std::string account;
    std::string password;
    std::string captcha;
};

namespace detail {

template <class Fake>
FakeLogin loginOf(const Fake& fake) {
    if constexpr (requires { Fake::kAccount; }) {
        return {Fake::kAccount, Fake::kPassword, Fake::kCaptcha};
    } else if constexpr (requires { fake.account(); }) {
        const auto& a = fake.account();
        return {a.account, a.password, a.captcha};
    } else {
        return {fake.account.account, fake.account.password, fake.account.captcha};
    }
}

}  // namespace detail

}  // namespace brennix::test
