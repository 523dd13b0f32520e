#pragma once
// The account a fake site accepts: a header of its own so that a test needs no fake to
// read one.

#include <string>

namespace brennix::test {

// What a user types to log in to a fake. The password holds the characters a form must
// encode. The captcha is the code the fake's pictures show once a test asks for it in
// advance (FakeSessions::showCaptcha), as another program must be told it before it
// fetches the picture; otherwise every picture shows a fresh random code.
struct FakeAccount {
    std::string account = "player@qq.com";
    std::string password = "p&ss=1+2% 字";
    std::string captcha = "4821";
    std::string userId = "52088";
};

}  // namespace brennix::test
