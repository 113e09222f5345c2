#include "app/signin_panels.h"

#include "app/art/art_catalogue.h"
#include "app/caption_group.h"
#include "app/documents.h"
#include "app/language_toggle.h"
#include "app/ui_factory.h"
#include "i18n/localized_text.h"
#include "net/oauth/authorization_code_client.h"
#include "platform/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_factory.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "platform/world.h"
#include "shell/open_url.h"
#include "shell/signin/auth_controller.h"
#include "shell/signin/check_password.h"
#include "shell/signin/interface_auth.h"
#include "shell/signin/signed_window.h"

namespace app {

using namespace platform;

namespace {

// Children anchored at the centre count from the panel's middle, so on this size y runs from -430
// at the top to 430 at the bottom.
constexpr Vec2 kPanelSize{500, 860};
constexpr Vec2 kFieldSize{420, 64};
constexpr Vec2 kWideButton{420, 72};

Button& TextButton(GameObject& parent, const std::string& name, const std::string& caption, Vec2 at,
                   Vec2 size = kWideButton) {
    // The button is made with an empty caption and its text set by translation name. This relies
    // on MakeButton giving it a child called "Label" that holds a UIText; neither lookup is
    // checked.
    Button& b = MakeButton(parent, name, "", UIAnchor::Center, at, size);
    shell::LocalizedText::Set(*b.gameObject().FindChild("Label")->GetComponent<UIText>(), caption);
    return b;
}

InputField& Field(GameObject& parent, const std::string& name, const std::string& placeholder, Vec2 at,
                  InputContentType type) {
    InputField& f = UIFactory::CreateInputField(
        parent, name, {UIAnchor::Center, at, kFieldSize},
        {Color::White(), art::ArtCatalogue::Get().Find("input_field"), {18, 18, 18, 18}}, "", type, 28);
    // Just the placeholder is translated; the field's own text starts empty and belongs to the
    // player.
    shell::LocalizedText::Set(*f.placeholder.get(), placeholder);
    return f;
}

// The busy overlay offers "Cancel" while a sign-in waits for the browser, so a player who closed the
// browser need not wait for its time-out.
class BrowserWaitCancel : public Component {
  public:
    Ref<GameObject> button;
    void Update() override {
        // Polled each frame, so the button follows the browser wait however it ends. A sign-in
        // that does not use the browser client leaves Busy() false and shows no Cancel.
        const bool waiting = oauth::AuthorizationCodeClient::DefaultInstance().Busy();
        if (button && button->activeSelf() != waiting) button->SetActive(waiting);
    }
};

GameObject& Panel(GameObject& canvas, const std::string& name, Vec2 size = kPanelSize) {
    return MakePanel(canvas, name, UIAnchor::Center, {0, 0}, size).gameObject();
}

// A card over the other panels: solid, so they do not show through it.
GameObject& Card(GameObject& shade, Vec2 size) {
    UIImage& card = MakePanel(shade, "Card", UIAnchor::Center, {0, 0}, size);
    // Replaces the sprite MakePanel chose.
    card.sprite = art::ArtCatalogue::Get().Find("panel_solid");
    return card.gameObject();
}

// A dimmed screen for a card on top: taps beside the card land on it, so the panels under it wait.
GameObject& Shade(GameObject& canvas, const std::string& name, float alpha) {
    GameObject& shade = MakeRect(canvas, name, UIAnchor::Stretch, {}, {});
    UIImage& image = shade.AddComponent<UIImage>();
    image.color = Color{0.0f, 0.0f, 0.0f, alpha};
    image.raycastTarget = true;
    return shade;
}

}  // namespace

SignInPanels BuildSignInPanels(GameObject& canvas, const std::string& nextScene) {
    World& w = World::Get();
    SignInPanels out;
    // The controller outlives its first scene; a later visit talks to that one, never to a second.
    auto* controller = FindObjectOfType<bubbles::AuthController>(true);
    if (!controller) controller = &w.CreateObject("AuthController").AddComponent<bubbles::AuthController>();
    auto& ui = canvas.AddComponent<bubbles::InterfaceAuth>();
    ui._nextGameWindow = [nextScene] { SceneManager::LoadScene(nextScene); };
    const Ref<bubbles::AuthController> ctl(controller);
    auto call = [ctl](void (bubbles::AuthController::*op)()) {
        return [ctl, op] {
            if (ctl) (ctl.get()->*op)();
        };
    };

    // Sign-in panel: the resting one.
    GameObject& signIn = Panel(canvas, "PanelSignIn");
    MakeCaption(signIn, "Title", "Welcome!", UIAnchor::Top, {0, 40}, {440, 70}, 44);
    ui.txtSignInEmail = &Field(signIn, "Email", "E-mail", {0, -280}, InputContentType::EmailAddress);
    ui.ipfSignInPwd = &Field(signIn, "Password", "Password", {0, -190}, InputContentType::Password);
    ui._loginInButton = &TextButton(signIn, "SignIn", "Sign in", {0, -105});
    // Enter in the password field signs in, as the button does.
    ui.ipfSignInPwd->onSubmit.Add(controller, "SignIn_Click", call(&bubbles::AuthController::SignIn_Click));
    TextButton(signIn, "GotoSignUp", "Sign up", {0, -20})
        .onClick.Add(controller, "GotoSignUp", call(&bubbles::AuthController::GotoSignUp));
    ui._regGoogleButton = &TextButton(signIn, "Google", "Sign in with Google", {0, 65});
    ui._regFbButton = &TextButton(signIn, "Facebook", "Sign in with Facebook", {0, 150});
    ui._gotoMainmenu = &TextButton(signIn, "PlayAsGuest", "Play as guest", {0, 245});
    out.guestButton = ui._gotoMainmenu.get();
    // The stacked buttons show their captions in one size.
    auto& captions = signIn.AddComponent<CaptionGroup>();
    for (const char* button : {"SignIn", "GotoSignUp", "Google", "Facebook", "PlayAsGuest"})
        captions.Add(*signIn.FindChild(button)->FindChild("Label")->GetComponent<UIText>());
    // The language can be switched before signing in, as the settings do later.
    AttachLanguageToggle(MakeButton(signIn, "LanguageButton", "", UIAnchor::Center, {0, 335}, {220, 60}));
    ui.PanelSignIn = &signIn;

    // Sign-up panel.
    GameObject& signUp = Panel(canvas, "PanelSignUp");
    MakeCaption(signUp, "Title", "Sign up", UIAnchor::Top, {0, 40}, {440, 70}, 44);
    ui.txtSignUpEmail = &Field(signUp, "Email", "E-mail", {0, -280}, InputContentType::EmailAddress);
    ui.txtSignUpUsername = &Field(signUp, "Name", "Name", {0, -190}, InputContentType::Standard);
    ui.ipfSignUpPwd = &Field(signUp, "Password", "Password", {0, -100}, InputContentType::Password);
    InputField& confirm = Field(signUp, "Confirm", "Confirm password", {0, -10}, InputContentType::Password);
    Toggle& consent = MakeSwitch(signUp, "Consent", UIAnchor::Center, {-180, 80}, {88, 44});
    consent.SetIsOnWithoutNotify(false);
    MakeCaption(signUp, "ConsentLabel", "I accept the privacy policy", UIAnchor::Center, {50, 54}, {340, 56},
                22, TextAlign::MiddleLeft);
    // The policy itself, one tap away from the line that asks for the consent.
    Button& policy = MakeLinkButton(signUp, "PrivacyPolicy", "Read the privacy policy", UIAnchor::Center,
                                    {50, 104}, {340, 32}, 22);
    auto& policyLink = policy.gameObject().AddComponent<shell::OpenURL>();
    policyLink._url = PrivacyPolicyAddress();
    policy.onClick.Add(&policyLink, "open", [&policyLink] { policyLink.OpenLink(); });
    out.consentToggle = &consent;
    ui._createButton = &TextButton(signUp, "Create", "Create account", {0, 180});
    out.createButton = ui._createButton.get();
    auto& check = signUp.AddComponent<bubbles::CheckPassword>();
    check._interfaceAuth = &ui;
    check._pass = ui.ipfSignUpPwd;
    check._confirm = &confirm;
    check._authController = controller;
    ui._createButton->onClick.Add(&check, &bubbles::CheckPassword::CheckCorrectPass);
    // Enter in the confirmation presses "Create account", which waits for the consent.
    Button* create = ui._createButton.get();
    confirm.onSubmit.Add(create, "submit", [create] { create->Press(); });
    TextButton(signUp, "Back", "Back", {0, 290})
        .onClick.Add(controller, "GotoSignIn", call(&bubbles::AuthController::GotoSignIn));
    signUp.SetActive(false);
    ui.PanelSignUp = &signUp;

    // Signed-in panel: the avatar and the name, then on.
    GameObject& signed_ = Panel(canvas, "PanelSigned", {460, 500});
    MakeCaption(signed_, "Title", "Signed in", UIAnchor::Top, {0, 40}, {400, 70}, 40);
    UIImage& avatar = MakeImage(signed_, "Avatar", "avatar_0", UIAnchor::Center, {0, -20}, {200, 200});
    // The player's own name: shown as it is, never looked up.
    UIText& name =
        MakeLabel(signed_, "Name", "", UIAnchor::Center, {0, 150}, {400, 70}, 36, palette::kTextDark);
    auto& signedWindow = signed_.AddComponent<bubbles::SignedWindow>();
    signedWindow._avatarMy = &avatar;
    signedWindow._nameMy = &name;
    signedWindow._nextScene = nextScene;
    ui.Avata = &avatar;
    signed_.SetActive(false);
    ui.PanelSigned = &signed_;

    // Busy overlay.
    GameObject& loading = Shade(canvas, "PanelLoading", 0.55f);
    MakeLabel(loading, "Wait", "", UIAnchor::Center, {0, 0}, {460, 80}, 36);
    shell::LocalizedText::Set(*loading.FindChild("Wait")->GetComponent<UIText>(), "Please wait...");
    Button& cancel = TextButton(loading, "Cancel", "Cancel", {0, 110}, {220, 64});
    cancel.onClick.Add(controller, "CancelBrowserSignIn",
                       call(&bubbles::AuthController::CancelBrowserSignIn));
    cancel.gameObject().SetActive(false);
    loading.AddComponent<BrowserWaitCancel>().button = &cancel.gameObject();
    loading.SetActive(false);
    ui.PanelLoading = &loading;

    // Popup on top.
    GameObject& popupShade = Shade(canvas, "PanelPopup", 0.4f);
    GameObject& popup = Card(popupShade, {480, 400});
    ui.PopupTitle = &MakeLabel(popup, "Title", "", UIAnchor::Top, {0, 40}, {420, 64}, 34, palette::kTextDark);
    ui.PopupMessage =
        &MakeLabel(popup, "Message", "", UIAnchor::Center, {0, -30}, {420, 160}, 26, palette::kTextDark);
    ui.PopupMessage->wrap = true;
    GameObject* popupObject = &popupShade;
    TextButton(popup, "Close", "Close", {0, 125}, {220, 64}).onClick.Add(&popup, "close", [popupObject] {
        popupObject->SetActive(false);
    });
    popupShade.SetActive(false);
    ui.PanelPopup = &popupShade;

    // The numbered log, for Log_Click; players reach the log from the about window.
    GameObject& logShade = Shade(canvas, "PanelLog", 0.4f);
    GameObject& logPanel = Card(logShade, {520, 900});
    ui.txtLog =
        &MakeLabel(logPanel, "Text", "", UIAnchor::Stretch, {0, -40}, {-50, -150}, 18, palette::kTextDark);
    ui.txtLog->alignment = TextAlign::UpperLeft;
    ui.txtLog->wrap = true;
    TextButton(logPanel, "Close", "Close", {0, 380}, {220, 64})
        .onClick.Add(controller, "CloseLog_Click", call(&bubbles::AuthController::CloseLog_Click));
    logShade.SetActive(false);
    ui.PanelLog = &logShade;

    ui.Attach();
    return out;
}

}  // namespace app
