#pragma once
// The controller of every sign-in flow: e-mail sign-in and sign-up, provider sign-in, sign-out, the
// automatic sign-in at start, the popups and the on-screen log. It survives scene changes. Every
// answer of the authentication service arrives on the frame loop.
#include <functional>
#include <string>

#include "net/auth_service.h"
#include "net/oauth/google_sign_in.h"
#include "net/oauth/social_login.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace bubbles {

class InterfaceAuth;

class AuthController : public platform::Component {
  public:
    platform::Ref<InterfaceAuth> Interface;
    std::string webClientId;    // the Google web client identifier of this deployment
    std::string configuration;  // the Google sign-in request, as built at start
    platform::DependencyStatus dependencyStatus = platform::DependencyStatus::UnavailableOther;
    platform::AuthService* auth = nullptr;
    std::optional<platform::AuthUser> user;
    std::string email;
    // The service to use; the default instance when null at first use (tests hand in their own).
    platform::AuthService* service = nullptr;
    // The Google account sign-in and the social network's login; the default instances when null.
    platform::oauth::GoogleSignIn* google = nullptr;
    platform::oauth::SocialLogin* social = nullptr;

    // The sign-in screen of this visit: the one the controls talk to. A later visit to a kept controller
    // goes on by itself as a start does when an account is remembered.
    void AttachInterface(InterfaceAuth& ui);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SignIn_Click();
    void GoogleSignIn_Click();
    void OnFacebookSignIn();
    void FacebookSignIn_Click();
    void SignUp_Click();
    void Logout_Click();
    void GotoSignUp();
    void GotoSignIn();
    void Log_Click();
    void CloseLog_Click();
    // Gives up a sign-in that waits for the browser (the busy overlay's "Cancel").
    void CancelBrowserSignIn();

    void OnGoogleSignIn();
    void OnFacebookAuthenticationFinished(const platform::oauth::SocialLoginResult& result);
    void FacebookAuth(const std::string& accessToken);
    void InitCallback();

    void ShowPopup(const std::string& title, const std::string& mes);
    void WriteLog(const std::string& operation, const std::string& mes);
    void SigninAsync(const std::string& emailText, const std::string& pwd);
    void CreateUserAsync(const std::string& emailText, const std::string& pwd, const std::string& username);
    void UpdateUserProfileAsync(const std::string& username);
    void OnHideGame(bool isGameShown);
    void InitializeAuthentication();
    platform::Routine OpenNextWin();

    // The log text as the screen last got it.
    const std::string& log() const { return log_; }

  private:
    platform::AuthService& Service();
    platform::oauth::GoogleSignIn& Google();
    platform::oauth::SocialLogin& Social();
    void OnGoogleAuthenticationFinished(const platform::oauth::GoogleSignInResult& result);
    void GoogleCredentialSignedIn(const platform::oauth::GoogleSignInUser& account,
                                  const platform::AuthResult& result);
    void GoogleSignInFailed();
    void SigninAsync(const std::string& emailText, const std::string& pwd,
                     std::function<void(const platform::AuthResult&)> then);
    void HandleEmailSigninResult(const platform::AuthResult& result, const std::string& pwd);
    // The automatic e-mail sign-in's answer: a refusal leaves the player signed out, on this screen.
    void HandleRememberedSigninResult(const platform::AuthResult& result);
    void OnAuthStateChanged();
    static void SetPanel(const platform::Ref<platform::GameObject>& panel, bool on);
    // The signed panel in place of every other one.
    void ShowSignedPanel();
    // The signed-in account's profile on this device: its stored record, then the name, address and
    // password given (empty ones keep what is stored); false, logged under `operation`, when the profile
    // refuses a value.
    bool StoreAccountProfile(const std::string& operation, const std::string& id, const std::string& name,
                             const std::string& email, const std::string& pwd);

    void OpenNextWinWhenRemembered();

    std::string log_;
    int logSeen_ = -1;
    bool started_ = false;
    // The automatic e-mail sign-in of this start is asked and not answered yet.
    bool rememberedPending_ = false;
    bool dependenciesAnswered_ = false;
    bool subscribed_ = false;
};

}  // namespace bubbles
