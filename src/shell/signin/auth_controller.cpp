/*
 * Signs the player in by e-mail, Google or Facebook and remembers the account for the next start.
 * Start asks for the service's dependencies, and only an Available answer leads to
 * InitializeAuthentication, which tries the remembered e-mail account and sets up the social
 * login. Answers come in callbacks that hold a Ref to the controller and test it before use. A
 * success stores the profile, writes the LOGGED setting and shows the signed panel. LOGGED (NONE,
 * EM, GG or FB) is the state the flows share: OpenNextWin reads it to decide whether to leave this
 * screen, and Logout_Click resets it.
 */
#include "shell/signin/auth_controller.h"

#include "i18n/localized_text.h"
#include "net/identity_provider_settings.h"
#include "net/oauth/authorization_code_client.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/state_output.h"
#include "platform/time.h"
#include "platform/ui/ui_text.h"
#include "platform/world.h"
#include "profile/player_profile.h"
#include "profile/utils.h"
#include "shell/signin/auth_log.h"
#include "shell/signin/auth_refusals.h"
#include "shell/signin/interface_auth.h"
#include "shell/signin/signin_messages.h"

namespace bubbles {

using platform::Prefs;

namespace {

// The provider of the last sign-in started, for a browser page that comes back from it.
constexpr const char* kProviderSignInKey = "ProviderSignIn";

// Blank input gives an empty string, so callers need only test for empty. Inner spaces stay: for "
// a b\n" the first kept position is 1 and the last 3, and substr(1, 3) gives "a b".
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// A field the interface lacks reads as empty, so the click handlers refuse it like one left blank.
std::string TextOf(const platform::Ref<platform::InputField>& field) {
    return field ? field->text() : std::string();
}

}  // namespace

void AuthController::SetPanel(const platform::Ref<platform::GameObject>& panel, bool on) {
    if (panel) panel->SetActive(on);
}

// The loading panel goes too, so a flow that ends here need not hide it itself.
void AuthController::ShowSignedPanel() {
    if (!Interface) return;
    SetPanel(Interface->PanelLoading, false);
    SetPanel(Interface->PanelSignIn, false);
    SetPanel(Interface->PanelSignUp, false);
    SetPanel(Interface->PanelSigned, true);
}

// An empty argument means "leave as it is": the provider sign-ins pass no password, and an e-mail
// account already known on this device passes no name or address. The id is set before
// Initialization and the other values after it. An ArgumentException from any of these calls skips
// the rest and becomes a log line and false.
bool AuthController::StoreAccountProfile(const std::string& operation, const std::string& id,
                                         const std::string& name, const std::string& email,
                                         const std::string& pwd) {
    PlayerProfile profile;
    try {
        profile.SetId(id);
        profile.Initialization();
        if (!name.empty()) profile.SetName(name);
        if (!email.empty()) profile.SetEmail(email);
        // Kept in the protected store only, for the sign-in of the next start.
        if (!pwd.empty()) profile.SetPwd(pwd);
        return true;
    } catch (const ArgumentException& e) {
        WriteLog(operation, std::string("Profile not stored: ") + e.what());
        return false;
    }
}

// A service assigned beforehand is kept; the default instance is taken only while the pointer is
// null. Code that uses the member directly must have called this first.
platform::AuthService& AuthController::Service() {
    if (!service) service = &platform::AuthService::DefaultInstance();
    return *service;
}

platform::oauth::GoogleSignIn& AuthController::Google() {
    if (!google) google = &platform::oauth::GoogleSignIn::DefaultInstance();
    return *google;
}

platform::oauth::SocialLogin& AuthController::Social() {
    if (!social) social = &platform::oauth::SocialLogin::DefaultInstance();
    return *social;
}

// Both settings must agree: REMEMBER_ME at 1 and an account kind other than NONE. OpenNextWin
// looks at LOGGED again later, because it can change during the wait.
void AuthController::OpenNextWinWhenRemembered() {
    if (Prefs::GetInt(Utils::REMEMBER_ME) == 1 && Prefs::GetInt(Utils::LOGGED) != Utils::NONE) {
        StartRoutine(OpenNextWin());
    }
}

void AuthController::AttachInterface(InterfaceAuth& ui) {
    Interface = &ui;
    // Before Start no second routine is needed, since one begun in Awake reads Interface only
    // after its wait. Later, when the controller has outlived a scene load, a new interface needs
    // a routine of its own.
    if (started_) OpenNextWinWhenRemembered();
}

void AuthController::Awake() {
    // This comes before the next line writes 1, so the check sees the value an earlier run left.
    OpenNextWinWhenRemembered();
    Prefs::SetInt(Utils::REMEMBER_ME, 1);
    // An id already set on the component wins over the one from the assets.
    if (webClientId.empty()) webClientId = platform::IdentityProviderSettings::FromAssets().webClientId;
    configuration = "WebClientId=" + webClientId + ";RequestIdToken=true";
}

void AuthController::Start() {
    started_ = true;
    platform::World::Get().DontDestroyOnLoad(&gameObject());
    // The answer may come after the controller is gone, so the callback holds a Ref and tests it
    // rather than capturing this.
    const platform::Ref<AuthController> self(this);
    Service().CheckDependenciesAsync([self](platform::DependencyStatus status) {
        if (!self) return;
        self->dependencyStatus = status;
        // Set for a bad answer as well: OpenNextWin waits for it with a remembered e-mail account
        // and would otherwise wait for good.
        self->dependenciesAnswered_ = true;
        if (status == platform::DependencyStatus::Available) {
            self->WriteLog("CheckDependencies", "Auth service initializing");
            self->InitializeAuthentication();
            return;
        }
        self->WriteLog("CheckDependencies", std::string("Could not resolve all auth service dependencies: ") +
                                                platform::DependencyStatusName(status));
    });
}

// The service may live longer than the controller, so the handler has to be taken off. Without an
// Available answer InitializeAuthentication never ran, subscribed_ is false and there is nothing
// to remove.
void AuthController::OnDestroy() {
    if (subscribed_ && auth) auth->StateChanged.Remove(this, &AuthController::OnAuthStateChanged);
}

// Callbacks only write to AuthLog; the panel's text is set here, at most once a frame and only
// after a change.
void AuthController::Update() {
    if (!AuthLog::ChangedSince(logSeen_)) return;
    log_ = AuthLog::Text();
    if (Interface && Interface->txtLog) Interface->txtLog->text = log_;
}

// Leaves the sign-in screen for a remembered account after 0.9 seconds. For an e-mail account it
// also waits for the service: when the sign-in is refused, HandleRememberedSigninResult clears
// rememberedPending_ and sets LOGGED to NONE, so the wait ends and the next check stops the
// routine. Google and Facebook accounts skip that wait.
platform::Routine AuthController::OpenNextWin() {
    co_await platform::Wait(0.9f);
    // A remembered e-mail account goes on only once the service has taken it back: a refusal keeps
    // the player here, with its popup.
    if (Prefs::GetInt(Utils::LOGGED) == Utils::EM)
        co_await platform::Until([this] { return dependenciesAnswered_ && !rememberedPending_; });
    // Refused (or signed out meanwhile): the player stays on this screen.
    if (Prefs::GetInt(Utils::LOGGED) == Utils::NONE) co_return;
    if (Interface && Interface->_nextGameWindow) Interface->_nextGameWindow();
}

void AuthController::InitializeAuthentication() {
    auth = &Service();
    // Subscribed before any sign-in below is started, so the state changes they cause reach the
    // log.
    auth->StateChanged.Add(this, &AuthController::OnAuthStateChanged);
    subscribed_ = true;
    OnAuthStateChanged();
    if (Prefs::GetInt(Utils::REMEMBER_ME) == 1 && Prefs::GetInt(Utils::LOGGED) == Utils::EM) {
        PlayerProfile profile;
        try {
            profile.Initialization();
        } catch (const ArgumentException& e) {
            WriteLog("InitializeAuthentication", std::string("Profile not loaded: ") + e.what());
        }
        if (!profile.Pwd().empty()) {
            // Set before the call: if the answer came within it, setting the flag afterwards would
            // undo the clearing and leave OpenNextWin waiting.
            rememberedPending_ = true;
            const platform::Ref<AuthController> self(this);
            SigninAsync(profile.Email(), profile.Pwd(), [self](const platform::AuthResult& result) {
                if (self) self->HandleRememberedSigninResult(result);
            });
        }
    }
    auto& fb = Social();
    // When the social login is already set up only ActivateApp is needed; otherwise InitCallback
    // carries on from here and may take up a kept Facebook token.
    if (fb.IsInitialized()) {
        fb.ActivateApp();
    } else {
        const platform::Ref<AuthController> self(this);
        fb.Init(
            [self] {
                if (self) self->InitCallback();
            },
            [self](bool isGameShown) {
                // The time scale has to follow even when the controller is gone, or a game paused
                // at 0 would not run again when shown. The else branch therefore does the same as
                // OnHideGame.
                if (self) {
                    self->OnHideGame(isGameShown);
                } else {
                    platform::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
                }
            });
    }
    // A browser page that went to the provider comes back as a new start: the same sign-in, started
    // again, takes up the provider's answer.
    if (platform::oauth::AuthorizationCodeClient::ReturnedFromProvider()) {
        // Written by OnGoogleSignIn or OnFacebookSignIn before the page left; a value other than
        // these two names starts nothing.
        const std::string provider = Prefs::GetString(kProviderSignInKey);
        WriteLog("InitializeAuthentication", "Back from the " + provider + " sign-in");
        if (provider == "google") OnGoogleSignIn();
        if (provider == "facebook") OnFacebookSignIn();
    }
}

void AuthController::OnAuthStateChanged() { WriteLog("AuthStateChanged", "Auth State Changed"); }

// True means the game is on view again and gives scale 1; false gives 0, which stops scaled time.
void AuthController::OnHideGame(bool isGameShown) { platform::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); }

void AuthController::WriteLog(const std::string& operation, const std::string& mes) {
    AuthLog::Write(operation, mes);
}

// The texts are set before the panel is turned on, so it doesn't open with those of an earlier
// popup. The log and the state output get the popup even when no interface is attached.
void AuthController::ShowPopup(const std::string& title, const std::string& mes) {
    if (Interface) {
        if (Interface->PopupTitle) shell::LocalizedText::Set(*Interface->PopupTitle, title);
        if (Interface->PopupMessage) shell::LocalizedText::Set(*Interface->PopupMessage, mes);
    }
    platform::Log("ShowPopup\ntitle: " + title + "\nmessage: " + mes);
    platform::StateOutput::Emit({{"event", "popup"}, {"title", title}, {"message", mes}});
    if (Interface) SetPanel(Interface->PanelPopup, true);
}

// The password is trimmed here just as in SignUp_Click, so the one an account was made with
// matches the one sent later: " abc " becomes "abc" in both. The address is trimmed only for the
// blank test and goes on as typed.
void AuthController::SignIn_Click() {
    if (!Interface) return;
    const std::string emailText = TextOf(Interface->txtSignInEmail);
    const std::string pwd = Trim(TextOf(Interface->ipfSignInPwd));
    if (Trim(emailText).empty() || pwd.empty()) {
        WriteLog("SignIn_Click", "Email or Pwd is null");
        ShowPopup("Error Message", "Email or Password is null");
        return;
    }
    SetPanel(Interface->PanelLoading, true);
    SigninAsync(emailText, pwd);
}

void AuthController::SigninAsync(const std::string& emailText, const std::string& pwd) {
    SigninAsync(emailText, pwd, nullptr);
}

// HandleEmailSigninResult runs before the follow-up, so the remembered sign-in's popup is already
// up when its own handler resets LOGGED. The password is captured by value because the answer may
// come after the caller's string is gone.
void AuthController::SigninAsync(const std::string& emailText, const std::string& pwd,
                                 std::function<void(const platform::AuthResult&)> then) {
    WriteLog("SigninAsync", "Email: " + emailText);
    const platform::Ref<AuthController> self(this);
    Service().SignInWithEmailAndPasswordAsync(
        emailText, pwd, [self, pwd, then = std::move(then)](platform::AuthResult result) {
            if (!self) return;
            self->HandleEmailSigninResult(result, pwd);
            if (then) then(result);
        });
}

void AuthController::HandleEmailSigninResult(const platform::AuthResult& result, const std::string& pwd) {
    if (result.ok) {
        platform::Log("UserID: " + result.user.UserId);
        user = result.user;
        // On a device that never saw this account, its own name and address, not the guest's.
        const bool known = Prefs::HasKey(result.user.UserId + "UserName");
        // For a known account the empty strings leave the name and address kept on this device
        // alone. With the user id "u1" the key tested above is "u1UserName".
        StoreAccountProfile("HandleEmailSigninResult", result.user.UserId,
                            known ? std::string() : result.user.DisplayName,
                            known ? std::string() : result.user.Email, pwd);
        Prefs::SetInt(Utils::LOGGED, Utils::EM);
        Prefs::Save();
        WriteLog("HandleEmailSigninResult", "Email signin done.");
        ShowSignedPanel();
    } else {
        WriteLog("HandleEmailSigninResult", "SigninAsync encountered an error: " + result.error.message);
        // The status is looked at first, so a 429 gives the too-many-attempts text whatever the
        // reason says. Failures other than these two get the general text, while the service's own
        // message goes to the log.
        if (result.error.status == 429) {
            ShowPopup("Oops", kRefusalTooManyAttempts);
        } else if (result.error.reason == "server_busy") {
            ShowPopup("Oops", kRefusalServerBusy);
        } else {
            ShowPopup("Oops", "Signin is failed! Check correct email and password!");
        }
        platform::Log("HandleEmailSigninResult: IsFaulted");
    }
    // This serves the failed branch; after a success ShowSignedPanel has already hidden the panel.
    if (Interface) SetPanel(Interface->PanelLoading, false);
}

// Follows HandleEmailSigninResult, and only for the sign-in that InitializeAuthentication starts.
// A success needs nothing more, as LOGGED is EM by then. A failure sets NONE and saves it, so the
// next start neither repeats the attempt nor leaves the sign-in screen by itself.
void AuthController::HandleRememberedSigninResult(const platform::AuthResult& result) {
    rememberedPending_ = false;
    if (result.ok) return;
    Prefs::SetInt(Utils::LOGGED, Utils::NONE);
    Prefs::Save();
}

void AuthController::SignUp_Click() {
    if (!Interface) return;
    const std::string emailText = TextOf(Interface->txtSignUpEmail);
    const std::string pwd = Trim(TextOf(Interface->ipfSignUpPwd));
    const std::string username = TextOf(Interface->txtSignUpUsername);
    if (Trim(emailText).empty() || pwd.empty() || Trim(username).empty()) {
        WriteLog("SignUp_Click", "Email or Pwd or Username is null");
        ShowPopup("Error Message", "Email or Pwd or Username is null");
        return;
    }
    platform::Log("SignUp_Click");
    // Stays up until the answer: the failed branch of CreateUserAsync hides it, and so does
    // ShowSignedPanel after a success.
    SetPanel(Interface->PanelLoading, true);
    CreateUserAsync(emailText, pwd, username);
}

void AuthController::CreateUserAsync(const std::string& emailText, const std::string& pwd,
                                     const std::string& username) {
    WriteLog("CreateUserAsync", "Create user:");
    WriteLog("CreateUserAsync", "Email: " + emailText);
    platform::Log("CreateUserAsync: \nEmail: " + emailText + "\nName: " + username);
    const platform::Ref<AuthController> self(this);
    Service().CreateUserWithEmailAndPasswordAsync(
        emailText, pwd, username, [self, emailText, pwd, username](platform::AuthResult result) {
            if (!self) return;
            auto* c = self.get();
            if (!result.ok) {
                if (c->Interface) SetPanel(c->Interface->PanelLoading, false);
                c->WriteLog("CreateUserAsync", "Exception:" + result.error.message);
                // A null name means there is no text for the service's reason, and the player gets
                // the general message.
                const char* refusal = RefusalTranslationName(result.error.reason);
                if (refusal) {
                    c->ShowPopup("Error!", refusal);
                } else {
                    c->ShowPopup("Opps!", "Create user is failed! Sorry, try again..");
                }
                return;
            }
            c->user = result.user;
            // The name is the one typed; the address is the service's form of it, or the typed one
            // when the service gives none back.
            c->StoreAccountProfile("CreateUserAsync", result.user.UserId, username,
                                   result.user.Email.empty() ? emailText : result.user.Email, pwd);
            Prefs::SetInt(Utils::LOGGED, Utils::EM);
            c->WriteLog("CreateUserAsync",
                        "User created successfully: " + username + " (" + result.user.UserId + ")");
            platform::Log("CreateUserAsync: user created, id " + result.user.UserId);
            // The signed panel does not wait for this update: the account exists already, and a
            // failure here is only logged.
            c->UpdateUserProfileAsync(username);
            c->ShowSignedPanel();
        });
}

void AuthController::UpdateUserProfileAsync(const std::string& username) {
    if (!Service().CurrentUser()) {
        WriteLog("UpdateUserProfileAsync", "Not signed in, unable to update user profile");
        return;
    }
    WriteLog("UpdateUserProfileAsync", "Updating user profile");
    // The Service() call above has filled the pointer if it was null, which is what allows its
    // direct use here. The present photo address goes along with the new name, so the update
    // carries it unchanged.
    user = service->CurrentUser();
    const platform::Ref<AuthController> self(this);
    service->UpdateUserProfileAsync(username, user->PhotoUrl, [self](bool ok, platform::AuthError error) {
        // The log is safe from any thread; the settings too. The controller may be gone by now.
        if (!ok) {
            AuthLog::Write("UpdateUserProfileAsync",
                           "UpdateUserProfileAsync encountered an error: " + error.message);
            return;
        }
        AuthLog::Write("UpdateUserProfileAsync", "User profile updated completed");
        Prefs::SetInt(Utils::LOGGED, Utils::EM);
        Prefs::Save();
        if (self && self->service) self->user = self->service->CurrentUser();
    });
}

void AuthController::GoogleSignIn_Click() { OnGoogleSignIn(); }

// Runs for the button and again when a browser page returns from the provider. The provider's name
// is stored before the sign-in starts because the page may be left at that point, and the next
// start needs the name to pick the flow.
void AuthController::OnGoogleSignIn() {
    platform::Log("OnGoogleSignIn");
    Prefs::SetString(kProviderSignInKey, "google");
    if (Interface) SetPanel(Interface->PanelLoading, true);
    auto& g = Google();
    g.Configuration.WebClientId = webClientId;
    g.Configuration.UseGameSignIn = false;
    g.Configuration.RequestIdToken = true;
    g.Configuration.RequestEmail = true;
    const platform::Ref<AuthController> self(this);
    g.SignIn([self](platform::oauth::GoogleSignInResult result) {
        if (self) self->OnGoogleAuthenticationFinished(result);
    });
}

void AuthController::GoogleSignInFailed() {
    ShowPopup("Error Message", "Error google autorization! Check email or password!");
    if (Interface) SetPanel(Interface->PanelLoading, false);
}

// The middle step of the Google flow: the provider's id token and nonce go to the auth service,
// and GoogleCredentialSignedIn takes its answer. The loading panel stays up between the two. A
// missing browser gets its own message; other results short of success, a cancelled one included,
// end in GoogleSignInFailed.
void AuthController::OnGoogleAuthenticationFinished(const platform::oauth::GoogleSignInResult& result) {
    using platform::oauth::GoogleSignInStatus;
    if (result.status != GoogleSignInStatus::Success) {
        platform::Log(std::string("OnGoogleAuthenticationFinished: ") +
                      (result.status == GoogleSignInStatus::Canceled ? "canceled: " : "faulted: ") +
                      result.error);
        if (result.noBrowser) {
            ShowPopup("Error Message", kMessageNoBrowser);
            if (Interface) SetPanel(Interface->PanelLoading, false);
            return;
        }
        GoogleSignInFailed();
        return;
    }
    platform::Log("OnGoogleAuthenticationFinished");
    const auto& account = result.user;
    WriteLog("OnGoogleAuthenticationFinished", "Google Sign-In successed");
    WriteLog("OnGoogleAuthenticationFinished", "ImageUrl: " + account.ImageUrl);
    WriteLog("OnGoogleAuthenticationFinished", "Name: " + account.DisplayName);
    WriteLog("OnGoogleAuthenticationFinished", "FamilyName: " + account.FamilyName);
    WriteLog("OnGoogleAuthenticationFinished", "GivenName: " + account.GivenName);
    platform::AuthCredential credential;
    credential.provider = "google";
    credential.idToken = account.IdToken;
    credential.nonce = account.Nonce;
    const platform::Ref<AuthController> self(this);
    // The account is copied into the callback because result is only a reference and may be gone
    // when the service answers.
    Service().SignInWithCredentialAsync(credential, [self, account](platform::AuthResult answer) {
        if (self) self->GoogleCredentialSignedIn(account, answer);
    });
}

void AuthController::GoogleCredentialSignedIn(const platform::oauth::GoogleSignInUser& account,
                                              const platform::AuthResult& result) {
    if (result.ok) {
        WriteLog(
            "OnGoogleAuthenticationFinished",
            "Sign in with credential done: " + result.user.DisplayName + " (" + result.user.UserId + ")");
    } else {
        WriteLog("OnGoogleAuthenticationFinished",
                 "SignInWithCredentialAsync encountered an error: " + result.error.message);
    }
    // Without a service user there is nobody to sign in as: the flow fails instead of marking a
    // Google sign-in that never happened.
    const auto& current = Service().CurrentUser();
    // The account's own name as the service knows it; the provider's names when it has none.
    std::string name = current ? current->DisplayName : std::string();
    // With the service's name and DisplayName both empty, a GivenName of "Ann" is the one stored;
    // with all three empty the sign-in fails below.
    if (name.empty()) name = account.DisplayName;
    if (name.empty()) name = account.GivenName;
    if (!current || name.empty()) {
        GoogleSignInFailed();
        return;
    }
    user = current;
    Prefs::SetInt(Utils::LOGGED, Utils::GG);
    if (!StoreAccountProfile("OnGoogleAuthenticationFinished", current->UserId, name,
                             !current->Email.empty() ? current->Email : account.Email, std::string())) {
        GoogleSignInFailed();
        return;
    }
    ShowSignedPanel();
}

// The loading panel is not shown yet; it comes up once the provider has said yes and the service
// is asked.
void AuthController::OnFacebookSignIn() {
    Prefs::SetString(kProviderSignInKey, "facebook");
    const platform::Ref<AuthController> self(this);
    Social().LogInWithReadPermissions({"public_profile", "email"},
                                      [self](platform::oauth::SocialLoginResult result) {
                                          if (self) self->OnFacebookAuthenticationFinished(result);
                                      });
}

void AuthController::FacebookSignIn_Click() { OnFacebookSignIn(); }

// Goes on only with both an access token and a logged-in state. The provider's address is put in
// the email member because FacebookAuth takes the token alone and its callback reads the address
// later.
void AuthController::OnFacebookAuthenticationFinished(const platform::oauth::SocialLoginResult& result) {
    if (!result.AccessToken || !Social().IsLoggedIn()) {
        if (!result.Error.empty()) platform::Log("OnFacebookAuthenticationFinished: " + result.Error);
        WriteLog("OnFacebookAuthenticationFinished", "User cancelled login");
        // The player who said no needs no popup; a login that failed says why.
        if (!result.Cancelled && !result.Error.empty())
            ShowPopup("Error Message", result.NoBrowser ? kMessageNoBrowser : kMessageFacebookFailed);
        return;
    }
    WriteLog("OnFacebookAuthenticationFinished", "FB Logged In.");
    // The provider's e-mail, for the profile once the service knows the account.
    email = result.Email;
    WriteLog("OnFacebookAuthenticationFinished", "Signing in to the auth service with Facebook");
    WriteLog("OnFacebookAuthenticationFinished",
             "ImageUrl: " + Social().PictureUrl(result.AccessToken->UserId));
    // The signed panel waits for the service: it shows the account it signed in.
    if (Interface) SetPanel(Interface->PanelLoading, true);
    FacebookAuth(result.AccessToken->TokenString);
}

// Reached from a fresh login and from InitCallback with a kept token. The second way brings no
// address from the provider, so when email is empty the profile gets the service's address
// instead.
void AuthController::FacebookAuth(const std::string& accessToken) {
    platform::AuthCredential credential;
    credential.provider = "facebook";
    credential.accessToken = accessToken;
    const platform::Ref<AuthController> self(this);
    Service().SignInWithCredentialAsync(credential, [self](platform::AuthResult result) {
        if (!self) return;
        auto* c = self.get();
        if (c->Interface) SetPanel(c->Interface->PanelLoading, false);
        if (!result.ok) {
            c->WriteLog("FacebookAuth",
                        "SignInWithCredentialAsync encountered an error: " + result.error.message);
            c->ShowPopup("Error Message", kMessageFacebookFailed);
            return;
        }
        c->user = result.user;
        if (!c->StoreAccountProfile("FacebookAuth", result.user.UserId, result.user.DisplayName,
                                    !c->email.empty() ? c->email : result.user.Email, std::string())) {
            c->ShowPopup("Error Message", kMessageFacebookFailed);
            return;
        }
        c->WriteLog("FacebookAuth", "User signed in successfully: " + result.user.DisplayName + " (" +
                                        result.user.UserId + ")");
        c->WriteLog("FacebookAuth", "PhotoUrl:" + result.user.PhotoUrl);
        // Written only once the profile is stored: a refused profile returns above and leaves
        // LOGGED as it was.
        Prefs::SetInt(Utils::LOGGED, Utils::FB);
        Prefs::Save();
        c->ShowSignedPanel();
    });
}

void AuthController::InitCallback() {
    WriteLog("InitCallback", "FB Init done.");
    auto& fb = Social();
    if (!fb.IsLoggedIn() || !fb.CurrentAccessToken()) {
        WriteLog("InitCallback", "User cancelled login");
        return;
    }
    WriteLog("InitCallback", "FB Logged In.");
    // A kept token alone does not sign anyone in. After Logout_Click the setting is NONE, and for
    // a player who last used e-mail it is EM, so neither is moved to Facebook at start.
    if (Prefs::GetInt(Utils::LOGGED) != Utils::FB) {
        WriteLog("InitCallback", "User not yet loged FB or loged out");
        return;
    }
    if (Interface) {
        SetPanel(Interface->PanelSignIn, false);
        SetPanel(Interface->PanelSigned, true);
    }
    FacebookAuth(fb.CurrentAccessToken()->TokenString);
}

void AuthController::Logout_Click() {
    Service().SignOut();
    // Read before it is reset below, since it tells which provider has to be signed out as well;
    // an e-mail account needs only the service's sign-out.
    const int kind = Prefs::GetInt(Utils::LOGGED);
    if (kind == Utils::FB) {
        Social().LogOut();
    } else if (kind == Utils::GG) {
        Google().SignOut();
    }
    user.reset();
    Prefs::SetInt(Utils::LOGGED, Utils::NONE);
    Prefs::Save();
}

void AuthController::CancelBrowserSignIn() {
    platform::oauth::AuthorizationCodeClient::DefaultInstance().Cancel();
}

void AuthController::GotoSignUp() {
    if (!Interface) return;
    // The address typed for signing in is the one the player means to sign up with.
    auto& from = Interface->txtSignInEmail;
    auto& to = Interface->txtSignUpEmail;
    // Copied only into an empty field, so an address already typed on the sign-up panel stays.
    if (from && to && to->text().empty() && !from->text().empty()) to->SetText(from->text());
    SetPanel(Interface->PanelSignIn, false);
    SetPanel(Interface->PanelSignUp, true);
}

// Turns off the signed panel as well as the sign-up one, so it leads back from either.
void AuthController::GotoSignIn() {
    if (!Interface) return;
    SetPanel(Interface->PanelSignIn, true);
    SetPanel(Interface->PanelSignUp, false);
    SetPanel(Interface->PanelSigned, false);
}

// The popup gives way to the log, and CloseLog_Click does not bring it back.
void AuthController::Log_Click() {
    if (!Interface) return;
    SetPanel(Interface->PanelPopup, false);
    SetPanel(Interface->PanelLog, true);
}

void AuthController::CloseLog_Click() {
    if (Interface) SetPanel(Interface->PanelLog, false);
}

}  // namespace bubbles
