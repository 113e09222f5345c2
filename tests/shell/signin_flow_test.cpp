// The sign-in flows against a real bubbles-server on loopback: automatic sign-in at start, e-mail sign-in
// and sign-up, the log, the popups and sign-out.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "../net/browser_stand_in.h"
#include "../platform/temp_dir.h"
#include "../profile/profile_fixture.h"
#include "../server/server_process.h"
#include "i18n/localized_text.h"
#include "net/http_client.h"
#include "net/oauth/authorization_code_client.h"
#include "net/oauth/system_browser.h"
#include "platform/credential_store.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "platform/world.h"
#include "profile/player_profile.h"
#include "profile/utils.h"
#include "shell/signin/auth_controller.h"
#include "shell/signin/auth_log.h"
#include "shell/signin/auth_refusals.h"
#include "shell/signin/check_password.h"
#include "shell/signin/facebook_init.h"
#include "shell/signin/interface_auth.h"
#include "shell/signin/log_out_profile.h"
#include "shell/signin/menu_log_out_log_in.h"
#include "shell/signin/signin_messages.h"

namespace {

using namespace platform;
using bubbles::AuthController;
using bubbles::AuthLog;
using bubbles::InterfaceAuth;
using bubbles::PlayerProfile;
using bubbles::Utils;
using nlohmann::json;

// Runs the sign-in screen, its controller and the account service against real server processes on
// loopback, and judges a flow by its panels, popups, log lines, stored settings and current
// profile. A test builds the screen, starts a flow and then pumps frames until the service is
// idle, because answers arrive in later frames. Settings and credentials outlast World::Reset,
// which is how a test plays the next start of the game. A derived fixture points the service at a
// second server with a development provider and replaces the browser with a function.
constexpr float kFrameSec = 0.02f;

class SignInFlowTest : public ProfileTest {
  protected:
    void SetUp() override {
        ProfileTest::SetUp();
        World::Reset();
        // Game time moves on by 0.02 s a frame however long the frame really takes, and the checks
        // on delays rest on that.
        Time::UseFixedFrameTime(kFrameSec);
        AuthLog::ResetForTesting();
        // A fatal failure in SetUp keeps the test body from running, so nothing goes on to use a
        // server that has no port.
        ASSERT_GT(server_.port(), 0);
        AuthServiceSettings s;
        s.port = server_.port();
        // The fixture runs the server itself, so the service must not start another one.
        s.startEmbedded = false;
        service_ = std::make_unique<AuthService>(s);
        World::Get().AddSystem(service_.get());
    }
    void TearDown() override {
        // The order matters: the objects that use the service go first, then the world gives up
        // its pointer to it, and after that the service is destroyed.
        World::Reset();
        World::Get().RemoveSystem(service_.get());
        service_.reset();
        ProfileTest::TearDown();
    }

    InputField& Field(const char* name, GameObject& panel) {
        return World::Get().CreateObject(name, &panel).AddComponent<InputField>();
    }
    GameObject& Panel(const char* name, bool active) {
        GameObject& p = World::Get().CreateObject(name);
        p.SetActive(active);
        return p;
    }

    // The screen and its controller, as the scene builder makes them.
    void BuildScreen() {
        // A test may build the screen again after World::Reset. The pointers kept in the fixture
        // then move to the new objects, because the old ones are gone.
        controllerObject_ = &World::Get().CreateObject("AuthController");
        controller_ = &controllerObject_->AddComponent<AuthController>();
        controller_->service = service_.get();
        GameObject& screen = World::Get().CreateObject("Screen");
        ui_ = &screen.AddComponent<InterfaceAuth>();
        GameObject& signIn = Panel("PanelSignIn", true);
        GameObject& signUp = Panel("PanelSignUp", false);
        ui_->PanelSignIn = &signIn;
        ui_->PanelSignUp = &signUp;
        ui_->PanelSigned = &Panel("PanelSigned", false);
        ui_->PanelLoading = &Panel("PanelLoading", false);
        ui_->PanelPopup = &Panel("PanelPopup", false);
        ui_->PanelLog = &Panel("PanelLog", false);
        // Both panels hold fields named "Email" and "Password", so a lookup by name would be
        // ambiguous and the tests go through ui_ instead.
        ui_->txtSignInEmail = &Field("Email", signIn);
        ui_->ipfSignInPwd = &Field("Password", signIn);
        ui_->txtSignUpEmail = &Field("Email", signUp);
        ui_->ipfSignUpPwd = &Field("Password", signUp);
        ui_->txtSignUpUsername = &Field("Name", signUp);
        GameObject& popup = *ui_->PanelPopup.get();
        ui_->PopupTitle = &World::Get().CreateObject("Title", &popup).AddComponent<UIText>();
        ui_->PopupMessage = &World::Get().CreateObject("Message", &popup).AddComponent<UIText>();
        // Counting the calls shows both whether a flow moved on and whether it did so just once.
        ui_->_nextGameWindow = [this] { ++nextWindowOpened_; };
        // Attach comes after the panels, fields and texts are assigned, so that it finds them in
        // place.
        ui_->Attach();
        confirm_ = &Field("Confirm", signUp);
        check_ = &screen.AddComponent<bubbles::CheckPassword>();
        check_->_interfaceAuth = ui_;
        check_->_pass = ui_->ipfSignUpPwd;
        check_->_confirm = confirm_;
        check_->_authController = controller_;
    }

    // Frames until the service has answered everything (and a few more for the flows to finish).
    void Settle() {
        // Generous: a busy machine hashes slowly.
        for (int i = 0; i < 4000; ++i) {
            // The frame runs before the idle check, because a request may be sent during the frame
            // itself, as with the automatic sign-in at start. Asking first could end the loop
            // before anything had been sent.
            World::Get().RunFrame();
            if (service_->Idle()) break;
            // 4000 rounds of 5 ms allow at least 20 s. Running out is not reported here, so it
            // shows up as a failed check in the calling test.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        World::Get().RunFrames(2);
    }
    // Rounds to the nearest frame: 0.84 s gives 42 frames and 0.1 s gives 5. The added half keeps
    // a quotient just below a whole number from losing a frame.
    void Frames(float seconds) { World::Get().RunFrames(static_cast<int>(seconds / kFrameSec + 0.5f)); }

    // Gives the translation key, not the displayed words, and an empty string while the popup is
    // hidden, so a message left over in a closed popup does not count.
    std::string PopupMessage() {
        auto* t = ui_->PopupMessage->GetComponent<shell::LocalizedText>();
        return ui_->PanelPopup->activeSelf() && t ? t->translationName() : std::string();
    }
    // Does not look at whether the popup is open. A check that the popup is showing needs
    // PopupMessage or the panel itself.
    std::string PopupTitle() {
        auto* t = ui_->PopupTitle->GetComponent<shell::LocalizedText>();
        return t ? t->translationName() : std::string();
    }
    bool Has(const std::string& line) { return AuthLog::Text().find(line) != std::string::npos; }

    // Creates an account directly on the server, past the screen and the service, so the device
    // knows nothing of it. The call blocks until the answer is there. A body that is not JSON
    // yields a discarded value and no exception, because parse is told not to throw.
    json ServiceSignUp(const std::string& email, const std::string& password, const std::string& name) {
        HttpRequest r;
        r.method = "POST";
        r.port = server_.port();
        r.target = "/v1/signup";
        r.body = json{{"email", email}, {"password", password}, {"displayName", name}}.dump();
        const auto res = PerformHttpRequest(r);
        EXPECT_EQ(res.status, 201) << res.error;
        return json::parse(res.body, nullptr, false);
    }

    // Goes through CheckPassword, as the screen does, so the confirmation has to get the same text
    // for the request to reach the controller.
    void SignUpOnScreen(const std::string& email, const std::string& pwd, const std::string& name) {
        ui_->txtSignUpEmail->SetText(email);
        ui_->ipfSignUpPwd->SetText(pwd);
        confirm_->SetText(pwd);
        ui_->txtSignUpUsername->SetText(name);
        check_->CheckCorrectPass();
        Settle();
    }

    testing_support::RoomServerProcess server_;
    std::unique_ptr<AuthService> service_;
    GameObject* controllerObject_ = nullptr;
    AuthController* controller_ = nullptr;
    InterfaceAuth* ui_ = nullptr;
    InputField* confirm_ = nullptr;
    bubbles::CheckPassword* check_ = nullptr;
    int nextWindowOpened_ = 0;
};

TEST_F(SignInFlowTest, FirstStartSignsNobodyInAndRemembersFromThenOn) {
    BuildScreen();
    Settle();
    // 2 s are well past the 0.9 s after which a remembered account moves on, so a count of zero
    // does not come from looking too early.
    Frames(2.0f);
    EXPECT_EQ(nextWindowOpened_, 0);
    EXPECT_FALSE(Has("SigninAsync"));
    EXPECT_TRUE(Has("Auth State Changed"));
    EXPECT_EQ(Prefs::GetInt(Utils::REMEMBER_ME), 1);
    EXPECT_TRUE(ui_->PanelSignIn->activeSelf());
}

TEST_F(SignInFlowTest, AGoogleAccountOpensTheNextWindowAfterNineTenthsWithoutAnEmailSignIn) {
    Prefs::SetInt(Utils::REMEMBER_ME, 1);
    Prefs::SetInt(Utils::LOGGED, Utils::GG);
    BuildScreen();
    // 42 frames reach 0.84 s, just under the 0.9 s delay, and the five frames below carry it to
    // 0.94 s.
    Frames(0.84f);
    EXPECT_EQ(nextWindowOpened_, 0);
    Frames(0.1f);
    EXPECT_EQ(nextWindowOpened_, 1);
    Settle();
    EXPECT_FALSE(Has("SigninAsync"));
}

TEST_F(SignInFlowTest, ARememberedEmailAccountSignsInAgainWithTheStoredPassword) {
    BuildScreen();
    SignUpOnScreen("ann@example.org", "correct horse", "Ann");
    ASSERT_TRUE(ui_->PanelSigned->activeSelf()) << AuthLog::Text();

    // The next start: a fresh world and screen, the same stored settings.
    World::Reset();
    // The log is not part of the world. Left uncleared, the lines of the sign-up above could
    // satisfy the checks below.
    AuthLog::ResetForTesting();
    nextWindowOpened_ = 0;
    BuildScreen();
    Frames(0.84f);
    EXPECT_EQ(nextWindowOpened_, 0);
    // On once the service has taken the account back, and not before 0.9 s.
    Settle();
    Frames(0.1f);
    EXPECT_EQ(nextWindowOpened_, 1);
    // Starting the text at the closing bracket pins the beginning of the message without naming
    // the tag in front of it.
    EXPECT_TRUE(Has("] Email: ann@example.org"));
    EXPECT_TRUE(Has("Email signin done."));
    EXPECT_EQ(service_->CurrentUser()->DisplayName, "Ann");
}

TEST_F(SignInFlowTest, ARememberedAccountWithAChangedPasswordGetsTheOopsPopup) {
    const json user = ServiceSignUp("ann@example.org", "correct horse", "Ann");
    {
        PlayerProfile p;
        // The id comes before Initialization because it selects the profile that the e-mail
        // address and password are then stored under.
        p.SetId(user["userId"]);
        p.Initialization();
        p.SetEmail("ann@example.org");
        p.SetPwd("old password");
    }
    // These two settings are what a remembered e-mail sign-in leaves behind, and they make the
    // screen try the stored account at start.
    Prefs::SetInt(Utils::REMEMBER_ME, 1);
    Prefs::SetInt(Utils::LOGGED, Utils::EM);
    BuildScreen();
    Settle();
    EXPECT_EQ(PopupTitle(), "Oops");
    EXPECT_EQ(PopupMessage(), "Signin is failed! Check correct email and password!");
    EXPECT_FALSE(ui_->PanelLoading->activeSelf());
    // The player stays to read it, signed out.
    Frames(2.0f);
    EXPECT_EQ(nextWindowOpened_, 0);
    EXPECT_TRUE(ui_->PanelPopup->activeSelf());
    EXPECT_TRUE(ui_->PanelSignIn->activeSelf());
    // The refusal also takes back the stored sign-in kind, which was EM before the screen was
    // built.
    EXPECT_EQ(Prefs::GetInt(Utils::LOGGED), Utils::NONE);
}

TEST_F(SignInFlowTest, BlankInputIsRefusedAndTheLogCountsFromOne) {
    BuildScreen();
    // Three blanks are not an empty string, yet the screen has to treat them as no input.
    ui_->txtSignInEmail->SetText("   ");
    ui_->ipfSignInPwd->SetText("whatever1");
    // The click has to work with no button assigned.
    ui_->_loginInButton = nullptr;
    controller_->SignIn_Click();
    // The expected line is 39 characters long with its newline, so the comparison covers just the
    // first line. No frame has run yet, so the refusal is written by the click itself, ahead of
    // the lines that start-up adds.
    EXPECT_EQ(AuthLog::Text().substr(0, 39), "1. [SignIn_Click] Email or Pwd is null\n");
    EXPECT_EQ(PopupTitle(), "Error Message");
    EXPECT_EQ(PopupMessage(), "Email or Password is null");
    Settle();
    // Later lines go on counting.
    controller_->SignIn_Click();
    // The refusal is the newest line, so its number equals the count of lines.
    EXPECT_TRUE(Has(std::to_string(AuthLog::Count()) + ". [SignIn_Click] Email or Pwd is null"));
    // The two refusals alone would make two, so the numbering also ran through the lines logged at
    // start-up.
    EXPECT_GT(AuthLog::Count(), 2);
}

TEST_F(SignInFlowTest, ThePasswordIsTrimmedTheAddressSentAsTypedAndTheAccountsOwnNameShown) {
    const json user = ServiceSignUp("bob@example.org", "correct horse", "Bob");
    BuildScreen();
    Settle();
    ui_->txtSignInEmail->SetText("bob@example.org ");
    ui_->ipfSignInPwd->SetText("  correct horse\t");
    controller_->SignIn_Click();
    // The loading panel goes up within the click, before a frame has run or the server has
    // answered.
    EXPECT_TRUE(ui_->PanelLoading->activeSelf());
    Settle();
    // The blank before the newline shows that the address kept its trailing space, whereas the
    // password has to lose its blanks and tab to match the account.
    EXPECT_TRUE(Has("] Email: bob@example.org \n"));
    ASSERT_TRUE(Has("Email signin done.")) << AuthLog::Text();
    EXPECT_FALSE(ui_->PanelLoading->activeSelf());
    EXPECT_FALSE(ui_->PanelSignIn->activeSelf());
    PlayerProfile p;
    p.Initialization();
    EXPECT_EQ(p.Id(), user["userId"]);
    EXPECT_EQ(p.Name(), "Bob");
    // The stored address is the one the account has, without the blank that was typed.
    EXPECT_EQ(p.Email(), "bob@example.org");
    EXPECT_EQ(Prefs::GetInt(Utils::LOGGED), Utils::EM);
}

TEST_F(SignInFlowTest, SignUpStoresTheProfileWithThePasswordOnlyInTheProtectedStore) {
    BuildScreen();
    Settle();
    SignUpOnScreen("cat@example.org", "purring loudly", "Cat");
    ASSERT_TRUE(Has("User profile updated completed")) << AuthLog::Text();
    PlayerProfile p;
    p.Initialization();
    EXPECT_EQ(p.Name(), "Cat");
    EXPECT_EQ(p.Email(), "cat@example.org");
    EXPECT_EQ(p.Pwd(), "purring loudly");
    EXPECT_EQ(CredentialStore::Read(p.Id() + "Pwd"), std::optional<std::string>("purring loudly"));
    // The same key that finds the password in the credential store must not exist among the
    // ordinary settings.
    EXPECT_FALSE(Prefs::HasKey(p.Id() + "Pwd"));
    EXPECT_EQ(Prefs::GetInt(Utils::LOGGED), Utils::EM);
    EXPECT_TRUE(ui_->PanelSigned->activeSelf());
    // A fragment is searched for, here and in the files below, so a password written in part would
    // be noticed too.
    EXPECT_EQ(AuthLog::Text().find("purring"), std::string::npos);
    // The raw bytes of both files are read because SQLite may keep a recent write in the
    // write-ahead log before it reaches the main database file.
    const std::string stored = testing_support::ReadFileBytes(Dir().Path() / "prefs.db") +
                               testing_support::ReadFileBytes(Dir().Path() / "prefs.db-wal");
    EXPECT_EQ(stored.find("purring"), std::string::npos);
}

TEST_F(SignInFlowTest, SignUpRefusalsReachThePlayerAsTheirOwnPopups) {
    // Takes the address beforehand, so the second case below meets an account that exists.
    ServiceSignUp("dan@example.org", "correct horse", "Dan");
    BuildScreen();
    Settle();
    struct Case {
        const char* email;
        const char* pwd;
        const char* confirm;
        const char* title;
        const char* message;
    };
    // The first case differs in the confirmation by one letter. In the last one both entries are
    // the same two blanks, so they pass as equal and are then refused as empty.
    const Case cases[] = {
        {"eve@example.org", "correct horse", "correct hose", "Oops", bubbles::kMessagePasswordsDiffer},
        {"dan@example.org", "correct horse", "correct horse", "Error!", bubbles::kRefusalEmailTaken},
        {"eve-at-example.org", "correct horse", "correct horse", "Error!", bubbles::kRefusalInvalidEmail},
        {"eve@example.org", "short", "short", "Error!", bubbles::kRefusalPasswordTooShort},
        {"eve@example.org", "  ", "  ", "Error Message", "Email or Pwd or Username is null"},
    };
    for (const auto& c : cases) {
        // Closing the popup first makes PopupMessage empty, so a case that raises no popup fails
        // and does not read the message of the case before it.
        ui_->PanelPopup->SetActive(false);
        ui_->txtSignUpEmail->SetText(c.email);
        ui_->ipfSignUpPwd->SetText(c.pwd);
        confirm_->SetText(c.confirm);
        ui_->txtSignUpUsername->SetText("Eve");
        check_->CheckCorrectPass();
        Settle();
        EXPECT_EQ(PopupTitle(), c.title) << c.email << " " << c.pwd;
        EXPECT_EQ(PopupMessage(), c.message) << c.email << " " << c.pwd;
        EXPECT_FALSE(ui_->PanelLoading->activeSelf());
    }
    EXPECT_EQ(Prefs::GetInt(Utils::LOGGED), Utils::NONE);
}

TEST_F(SignInFlowTest, SignOutMakesTheGuestCurrentAndTheMenuOffersLogIn) {
    BuildScreen();
    Settle();
    SignUpOnScreen("fay@example.org", "correct horse", "Fay");
    // A call makes a new label and a new menu entry and runs one frame, in which the entry sets
    // its key from the sign-in state at that moment. That is why the helper can be used before and
    // after signing out.
    auto label = [] {
        auto& text = World::Get().CreateObject("Label").AddComponent<UIText>();
        auto& menu = World::Get().CreateObject("MenuEntry").AddComponent<bubbles::MenuLogOutLogIn>();
        menu._actionText = &text;
        World::Get().RunFrame();
        return text.GetComponent<shell::LocalizedText>()->translationName();
    };
    EXPECT_EQ(label(), "Log-out");
    auto& logout = World::Get().CreateObject("LogOut").AddComponent<bubbles::LogOutProfile>();
    logout.LogOutClick();
    Settle();
    EXPECT_EQ(Prefs::GetInt(Utils::LOGGED), Utils::NONE);
    EXPECT_FALSE(service_->CurrentUser().has_value());
    PlayerProfile p;
    p.Initialization();
    // Initialization loads whichever profile is current, so the guest's id shows that signing out
    // switched away from Fay.
    EXPECT_EQ(p.Id(), "Guest");
    EXPECT_EQ(label(), "Log-in");
}

TEST_F(SignInFlowTest, AFacebookTokenTheServiceRefusesSaysTheSignInFailed) {
    BuildScreen();
    Settle();
    // Handing in a token skips the browser step, so the refusal comes from the account service and
    // arrives while Settle runs.
    controller_->FacebookAuth("not-a-token");
    Settle();
    EXPECT_TRUE(Has("[FacebookAuth] SignInWithCredentialAsync encountered an error: ")) << AuthLog::Text();
    EXPECT_EQ(PopupTitle(), "Error Message");
    EXPECT_EQ(PopupMessage(), bubbles::kMessageFacebookFailed);
    EXPECT_FALSE(ui_->PanelLoading->activeSelf());
    EXPECT_EQ(Prefs::GetInt(Utils::LOGGED), Utils::NONE);
}

TEST_F(SignInFlowTest, HidingTheGameStopsItsTime) {
    BuildScreen();
    // The argument says whether the game is shown, not whether it is hidden: false stops time and
    // true sets it running at 1 again.
    controller_->OnHideGame(false);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    controller_->OnHideGame(true);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// A Google account sign-in that the provider has answered already, with a token nobody signed.
class ForgedGoogleSignIn : public oauth::GoogleSignIn {
  public:
    // Calls done before returning, so the controller gets its answer while it is still inside its
    // own call. Reporting success moves the decision on to the account service, which is the part
    // under test.
    void SignIn(std::function<void(oauth::GoogleSignInResult)> done) override {
        oauth::GoogleSignInResult r;
        r.status = oauth::GoogleSignInStatus::Success;
        r.user.IdToken = "eyJhbGciOiJub25lIn0.eyJzdWIiOiJtYWxsb3J5In0.";
        r.user.DisplayName = "Mallory";
        r.user.GivenName = "Mallory";
        done(r);
    }
};

TEST_F(SignInFlowTest, AGoogleTokenTheServiceRefusesEndsInTheGooglePopupAndSignsNobodyIn) {
    BuildScreen();
    Settle();
    ForgedGoogleSignIn forged;
    controller_->google = &forged;
    ui_->SignInGoogle();
    Settle();
    // The provider's step is logged as a success, so the failure below can be told to come from
    // the service that checked the token.
    EXPECT_TRUE(Has("] Google Sign-In successed"));
    EXPECT_TRUE(Has("] Name: Mallory"));
    EXPECT_TRUE(Has("] SignInWithCredentialAsync encountered an error: the account service refused"))
        << AuthLog::Text();
    EXPECT_EQ(PopupTitle(), "Error Message");
    EXPECT_EQ(PopupMessage(), "Error google autorization! Check email or password!");
    EXPECT_FALSE(ui_->PanelLoading->activeSelf());
    EXPECT_FALSE(ui_->PanelSigned->activeSelf());
    EXPECT_EQ(Prefs::GetInt(Utils::LOGGED), Utils::NONE);
    PlayerProfile p;
    p.Initialization();
    // The name from the token result has reached the log but not the profile, which is still the
    // guest's.
    EXPECT_EQ(p.Id(), "Guest");
}

// The provider sign-ins through the browser, against the account server's development provider.
class ProviderSignInFlowTest : public SignInFlowTest {
  protected:
    void SetUp() override {
        SignInFlowTest::SetUp();
        ASSERT_GT(devServer_.port(), 0);
        // The base set-up has already put a service for the plain server into the world. It is
        // taken out before the assignment below destroys it, and its replacement is added
        // afterwards.
        World::Get().RemoveSystem(service_.get());
        AuthServiceSettings s;
        s.port = devServer_.port();
        s.startEmbedded = false;
        service_ = std::make_unique<AuthService>(s);
        World::Get().AddSystem(service_.get());
        // The port is known once the server has started, so the issuer address is put together
        // here.
        const std::string issuer = "http://127.0.0.1:" + std::to_string(devServer_.port()) + "/dev-idp";
        provider_.issuer = issuer;
        provider_.clientId = "bubbles-desktop";
        provider_.scopes = {"openid"};
        google_.SetProvider(provider_, "/oauth2/callback", 10);
        MakeSocial();
        // Runs in place of the system browser. With browserClosed_ set it returns without visiting
        // the address, which leaves the sign-in waiting for an answer; otherwise it declines or
        // follows the address to the end.
        oauth::SystemBrowser::SetOpenerForTesting([this](const std::string& address) {
            ++browserOpened_;
            if (browserClosed_) return;
            if (declineInBrowser_) {
                EXPECT_EQ(testing_support::DeclineAuthorization(address), 200);
            } else {
                visit_ = testing_support::FollowAuthorization(address);
            }
        });
    }
    void TearDown() override {
        // Nothing of this test's sign-ins may answer into the next test.
        oauth::AuthorizationCodeClient::Shutdown();
        // Dispatching after the shutdown hands over answers that are still queued while the
        // objects they go to exist.
        oauth::AuthorizationCodeClient::DefaultInstance().Dispatch();
        // The opener captures this fixture, so it must be gone before the fixture is.
        oauth::SystemBrowser::SetOpenerForTesting(nullptr);
        SignInFlowTest::TearDown();
    }
    // A fresh client, as a new start of the game makes it: it knows only what the protected store kept.
    void MakeSocial() {
        // The assignment destroys the previous client. A test that calls this again resets the
        // world first, so no controller is left holding the old pointer.
        social_ = std::make_unique<oauth::SocialLogin>();
        social_->SetProvider(provider_, "/oauth2/callback", 10,
                             {{"public_profile", "profile"}, {"email", "email"}}, provider_.issuer);
    }
    void BuildProviderScreen() {
        BuildScreen();
        controller_->google = &google_;
        controller_->social = social_.get();
        controller_->webClientId = "bubbles-desktop";
        // Lets start-up finish, including the first look for a remembered login, so a test begins
        // with nothing pending and the start-up lines already in the log.
        SettleAll();
    }
    // Frames until the browser step and the service have answered.
    void SettleAll() {
        for (int i = 0; i < 4000; ++i) {
            World::Get().RunFrame();
            // Both have to be quiet. When the browser step ends, its token goes to the service,
            // which then has a request of its own, and the Settle after the loop waits for one
            // sent in the last frame.
            if (service_->Idle() && !oauth::AuthorizationCodeClient::DefaultInstance().Busy()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        Settle();
    }
    // The development provider's test user is the device's profile now, signed in as `logged`, with
    // the signed panel up.
    void ExpectSignedInAsTheDevUser(const std::string& id, int logged) {
        EXPECT_EQ(Prefs::GetInt(Utils::LOGGED), logged);
        PlayerProfile p;
        p.Initialization();
        EXPECT_EQ(p.Id(), id);
        EXPECT_EQ(p.Name(), "Dev Player");
        EXPECT_EQ(p.Email(), "dev@example.org");
        EXPECT_TRUE(ui_->PanelSigned->activeSelf());
    }
    // No token of any kind (a JWS starts with "eyJ") in the log or the stored texts of the profile.
    void ExpectNoTokenShown() {
        EXPECT_EQ(AuthLog::Text().find("eyJ"), std::string::npos) << AuthLog::Text();
        // After a Google sign-in this client holds no token, so there may be nothing to look for.
        if (social_->CurrentAccessToken()) {
            // An access token need not have the form of a JWS, so it is searched for by its own
            // value as well.
            EXPECT_EQ(AuthLog::Text().find(social_->CurrentAccessToken()->TokenString), std::string::npos);
        }
        PlayerProfile p;
        p.Initialization();
        EXPECT_EQ(p.ToString().find("eyJ"), std::string::npos);
    }

    // Runs beside the base fixture's server, which stays up although the service no longer uses
    // it.
    testing_support::RoomServerProcess devServer_{{"--dev-idp"}};
    OidcProviderSettings provider_;
    oauth::GoogleSignIn google_;
    std::unique_ptr<oauth::SocialLogin> social_;
    testing_support::BrowserVisit visit_;
    int browserOpened_ = 0;
    bool declineInBrowser_ = false;
    bool browserClosed_ = false;
};

TEST_F(ProviderSignInFlowTest, GoogleSignsInTheProvidersAccountWithItsOwnName) {
    BuildProviderScreen();
    ui_->SignInGoogle();
    SettleAll();
    EXPECT_EQ(browserOpened_, 1);
    // 302 is the provider redirecting back and 200 is the answer from the game's own listener, so
    // both halves of the browser trip went through.
    EXPECT_EQ(visit_.providerStatus, 302);
    EXPECT_EQ(visit_.listenerStatus, 200);
    EXPECT_TRUE(Has("] Google Sign-In successed")) << AuthLog::Text();
    EXPECT_TRUE(Has("] Name: Dev Player\n"));
    EXPECT_TRUE(Has("] FamilyName: Player\n"));
    EXPECT_TRUE(Has("] GivenName: Dev\n"));
    EXPECT_TRUE(Has("] ImageUrl: http"));
    ASSERT_TRUE(service_->CurrentUser().has_value()) << AuthLog::Text();
    // The server assigns the id, so it is read from the service and then looked for in the log and
    // the profile.
    const std::string id = service_->CurrentUser()->UserId;
    EXPECT_TRUE(Has("] Sign in with credential done: Dev Player (" + id + ")"));
    ExpectSignedInAsTheDevUser(id, Utils::GG);
    EXPECT_FALSE(ui_->PanelSignIn->activeSelf());
    EXPECT_FALSE(ui_->PanelLoading->activeSelf());
    EXPECT_FALSE(ui_->PanelPopup->activeSelf());
    ExpectNoTokenShown();

    // Signing out has to clear the stored kind, the provider's client and the service's session.
    // No frame runs before the checks, so all three happen within the call.
    controller_->Logout_Click();
    EXPECT_EQ(Prefs::GetInt(Utils::LOGGED), Utils::NONE);
    EXPECT_FALSE(google_.SignedIn());
    EXPECT_FALSE(service_->CurrentUser().has_value());
}

TEST_F(ProviderSignInFlowTest, GoogleDeclinedInTheBrowserShowsTheGooglePopup) {
    BuildProviderScreen();
    declineInBrowser_ = true;
    ui_->SignInGoogle();
    EXPECT_TRUE(ui_->PanelLoading->activeSelf());
    SettleAll();
    EXPECT_EQ(browserOpened_, 1);
    EXPECT_EQ(PopupTitle(), "Error Message");
    EXPECT_EQ(PopupMessage(), "Error google autorization! Check email or password!");
    EXPECT_FALSE(ui_->PanelLoading->activeSelf());
    // The line for a successful provider step is absent, so the flow ended at the provider and not
    // at the account service.
    EXPECT_FALSE(Has("Google Sign-In successed"));
    EXPECT_EQ(Prefs::GetInt(Utils::LOGGED), Utils::NONE);
}

TEST_F(ProviderSignInFlowTest, APlayerWhoClosedTheBrowserCancelsFromTheBusyOverlay) {
    BuildProviderScreen();
    browserClosed_ = true;
    ui_->SignInGoogle();
    // SettleAll would not do here: nobody answers the listener, so the client stays busy and the
    // loop would run to its limit. This one waits at least 1 s, if need be, for the browser to be
    // asked for.
    for (int i = 0; i < 200 && browserOpened_ == 0; ++i) {
        World::Get().RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(browserOpened_, 1);
    EXPECT_TRUE(ui_->PanelLoading->activeSelf());
    // Cancelling ends the wait and comes out as a failed Google sign-in, with the same popup as a
    // refusal in the browser.
    controller_->CancelBrowserSignIn();
    SettleAll();
    EXPECT_EQ(PopupMessage(), "Error google autorization! Check email or password!");
    EXPECT_FALSE(ui_->PanelLoading->activeSelf());
    EXPECT_EQ(Prefs::GetInt(Utils::LOGGED), Utils::NONE);
}

TEST_F(ProviderSignInFlowTest, WithoutABrowserBothProvidersSaySoAndSignNobodyIn) {
    BuildProviderScreen();
    // Without an opener the real way of starting a browser is used again, and the PATH set below
    // leaves it nothing to start.
    oauth::SystemBrowser::SetOpenerForTesting(nullptr);
    testing_support::TempDir nothing;
    testing_support::ScopedEnv path("PATH", nothing.Path().string());  // no xdg-open anywhere
    ui_->SignInGoogle();
    SettleAll();
    EXPECT_EQ(PopupTitle(), "Error Message");
    EXPECT_EQ(PopupMessage(), bubbles::kMessageNoBrowser);
    EXPECT_FALSE(ui_->PanelLoading->activeSelf());
    // Both providers give the same message, so the popup is closed to make sure that the next one
    // comes from the Facebook attempt.
    ui_->PanelPopup->SetActive(false);
    controller_->OnFacebookSignIn();
    SettleAll();
    EXPECT_EQ(PopupMessage(), bubbles::kMessageNoBrowser);
    EXPECT_EQ(Prefs::GetInt(Utils::LOGGED), Utils::NONE);
    EXPECT_TRUE(ui_->PanelSignIn->activeSelf());
}

TEST_F(ProviderSignInFlowTest, FacebookSignsInRemembersTheTokenAndSignsInAgainAtTheNextStart) {
    BuildProviderScreen();
    EXPECT_TRUE(Has("] FB Init done."));
    EXPECT_TRUE(Has("] User cancelled login"));  // nobody logged in at the first start
    controller_->OnFacebookSignIn();
    SettleAll();
    EXPECT_EQ(visit_.listenerStatus, 200);
    EXPECT_TRUE(Has("[OnFacebookAuthenticationFinished] FB Logged In.")) << AuthLog::Text();
    ASSERT_TRUE(social_->CurrentAccessToken().has_value());
    const std::string sub = social_->CurrentAccessToken()->UserId;
    // The picture address is built from the base address given in MakeSocial, here the issuer, and
    // the id the provider gave the user.
    EXPECT_TRUE(
        Has("] ImageUrl: " + provider_.issuer + "/" + sub + "/picture?type=large&width=100&height=100"));
    ASSERT_TRUE(service_->CurrentUser().has_value()) << AuthLog::Text();
    const std::string id = service_->CurrentUser()->UserId;
    EXPECT_TRUE(Has("] User signed in successfully: Dev Player (" + id + ")"));
    EXPECT_TRUE(Has("] PhotoUrl:"));
    ExpectSignedInAsTheDevUser(id, Utils::FB);
    ExpectNoTokenShown();

    // The next start: the remembered token signs in again by itself, and the next window opens.
    World::Reset();
    AuthLog::ResetForTesting();
    nextWindowOpened_ = 0;
    MakeSocial();
    BuildProviderScreen();
    // One more second is 50 frames, enough to pass the delay before the next window opens.
    Frames(1.0f);
    EXPECT_TRUE(Has("[InitCallback] FB Init done."));
    EXPECT_TRUE(Has("[InitCallback] FB Logged In."));
    EXPECT_TRUE(Has("] User signed in successfully: Dev Player (" + id + ")")) << AuthLog::Text();
    EXPECT_EQ(nextWindowOpened_, 1);
    // The one visit is from the first sign-in, so the second start got by on the remembered token.
    EXPECT_EQ(browserOpened_, 1);

    // Signed out, the token is gone: the next start finds nobody logged in.
    controller_->Logout_Click();
    EXPECT_EQ(Prefs::GetInt(Utils::LOGGED), Utils::NONE);
    World::Reset();
    AuthLog::ResetForTesting();
    MakeSocial();
    BuildProviderScreen();
    EXPECT_TRUE(Has("[InitCallback] User cancelled login"));
    // With the stored token removed, the account is not signed in again, although the same account
    // succeeded at the start before.
    EXPECT_FALSE(Has("User signed in successfully"));
}

TEST_F(ProviderSignInFlowTest, ALoggedInNetworkWithoutAFacebookSignInIsNotUsedByItself) {
    BuildProviderScreen();
    controller_->OnFacebookSignIn();
    SettleAll();
    ASSERT_EQ(Prefs::GetInt(Utils::LOGGED), Utils::FB) << AuthLog::Text();
    // Signed in with e-mail since, on this device.
    Prefs::SetInt(Utils::LOGGED, Utils::EM);
    World::Reset();
    AuthLog::ResetForTesting();
    MakeSocial();
    BuildProviderScreen();
    EXPECT_TRUE(Has("[InitCallback] FB Logged In."));
    // The client still has its token and reports a login, but the stored kind is EM by now. The
    // controller goes by that setting and leaves the token unused.
    EXPECT_TRUE(Has("[InitCallback] User not yet loged FB or loged out"));
    EXPECT_FALSE(Has("User signed in successfully"));
}

TEST_F(ProviderSignInFlowTest, FacebookDeclinedInTheBrowserIsACancelledLogin) {
    BuildProviderScreen();
    // Clearing the log after start-up restarts the numbering at 1, so the whole text can be
    // compared below and an extra line would be noticed.
    AuthLog::ResetForTesting();
    declineInBrowser_ = true;
    controller_->OnFacebookSignIn();
    SettleAll();
    EXPECT_EQ(browserOpened_, 1);
    EXPECT_EQ(AuthLog::Text(), "1. [OnFacebookAuthenticationFinished] User cancelled login\n");
    EXPECT_EQ(Prefs::GetInt(Utils::LOGGED), Utils::NONE);
    EXPECT_TRUE(ui_->PanelSignIn->activeSelf());
    EXPECT_FALSE(ui_->PanelSigned->activeSelf());
    EXPECT_FALSE(social_->IsLoggedIn());
}

TEST_F(SignInFlowTest, WithNoServerRunningGoogleStartsOurOwnWithItsDevelopmentProvider) {
    // Nothing listens on this port yet, so the first request is refused, and that refusal is what
    // leads to the server being started.
    const int port = testing_support::FreeLoopbackPort();
    AuthServiceSettings settings;
    settings.port = port;
    settings.startEmbedded = true;
    settings.serverExecutable = BUBBLES_SERVER_EXE;
    settings.embeddedIdleExitSec = 1;
    World::Get().RemoveSystem(service_.get());
    service_ = std::make_unique<AuthService>(settings);
    World::Get().AddSystem(service_.get());
    oauth::GoogleSignIn google;
    OidcProviderSettings provider;
    provider.issuer = "http://127.0.0.1:" + std::to_string(port) + "/dev-idp";
    provider.clientId = "bubbles-desktop";
    google.SetProvider(provider, "/oauth2/callback", 10);
    // The provider is part of the server that is to be started, and the browser step contacts it
    // before the account service is asked. The start therefore has to hang on the provider
    // client's first request. The settings are captured by value, so the callback keeps its own
    // copy.
    google.prepareFirstRequest = [settings](HttpRequest& r) {
        AuthService::StartEmbeddedWhenRefused(settings, r);
    };
    testing_support::BrowserVisit visit;
    oauth::SystemBrowser::SetOpenerForTesting(
        [&visit](const std::string& address) { visit = testing_support::FollowAuthorization(address); });
    BuildScreen();
    controller_->google = &google;
    controller_->webClientId = "bubbles-desktop";
    Settle();
    ui_->SignInGoogle();
    // The same wait as SettleAll, which belongs to the derived fixture and cannot be called from
    // here.
    for (int i = 0; i < 4000; ++i) {
        World::Get().RunFrame();
        if (service_->Idle() && !oauth::AuthorizationCodeClient::DefaultInstance().Busy()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Settle();
    // The opener refers to the local visit, so it is removed before the test ends.
    oauth::SystemBrowser::SetOpenerForTesting(nullptr);
    EXPECT_EQ(visit.listenerStatus, 200);
    EXPECT_TRUE(Has("] Sign in with credential done: Dev Player (")) << AuthLog::Text();
    EXPECT_EQ(Prefs::GetInt(Utils::LOGGED), Utils::GG);
    service_->SignOut();
    Settle();
}

TEST_F(SignInFlowTest, FacebookInitBringsTheClientUpOnceAndReportsEachActivation) {
    oauth::SocialLogin social;
    auto make = [] { World::Get().CreateObject("FacebookInit").AddComponent<bubbles::FacebookInit>(); };
    // The component finds its client through the default instance, as a scene makes it.
    oauth::SocialLogin::SetDefaultInstanceForTesting(&social);
    make();
    // The client is up as soon as the component has been added, whereas the activation is counted
    // in a callback that needs frames, hence 0 now and 1 after them.
    EXPECT_TRUE(social.IsInitialized());
    EXPECT_EQ(Prefs::GetInt("SocialLoginActivations"), 0);  // once the init callback has run
    World::Get().RunFrames(2);
    EXPECT_EQ(Prefs::GetInt("SocialLoginActivations"), 1);
    make();
    // The client was up already, so the second component counts its activation at once, with no
    // frame run, and 1 becomes 2.
    EXPECT_EQ(Prefs::GetInt("SocialLoginActivations"), 2);
    // social is a local object, so the default instance must stop pointing at it before it is
    // destroyed.
    oauth::SocialLogin::SetDefaultInstanceForTesting(nullptr);
}

}  // namespace
