/*
 * Shows the game's own cards, each advertising another of its scenes, as an ad provider. The
 * settings and cards come from ads.json; IsReady applies the limits on when a card may appear, and
 * Show builds the card as an ordinary canvas. NextCard serves both and shares the rotation
 * position _next with them. Once built, the card runs itself through HouseAdCardView, which
 * reveals the close button after a delay and destroys the canvas on closing. OnScreen also covers
 * the frame of the closing.
 */
#include "app/house_ad_provider.h"

#include "app/art/art_catalogue.h"
#include "app/menu_ui.h"
#include "app/ui_factory.h"
#include "i18n/localized_text.h"
#include "platform/input.h"
#include "platform/json_file.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/state_output.h"
#include "platform/system.h"
#include "platform/time.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/ui_rect.h"
#include "platform/world.h"

namespace app {

using namespace platform;

namespace {

// AdOnScreen finds the card by this name, so no other object may use it.
constexpr const char* kAdObject = "HouseAd";

// The frame in which the last card was closed: its Escape is not the game's any more.
std::uint64_t closedInFrame = ~std::uint64_t{0};

// The card on screen: shows its close button once the delay has passed; then the button, Escape or a
// tap beside the card close it, back to what the game shows behind.
class HouseAdCardView : public Component {
  public:
    Ref<GameObject> closeButton;
    Ref<PointerHandler> backdrop;
    Ref<UIRect> card;
    float delaySec = 2.0f;
    void Start() override { StartRoutine(RevealClose()); }
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Escape)) Close();
    }
    void Close() {
        // The close button's active state doubles as permission to close: Escape or a tap on the
        // backdrop does nothing until RevealClose has shown it.
        if (!closeButton.alive() || !closeButton->activeSelf()) return;
        closedInFrame = Time::frameCount();
        Destroy(&gameObject());
    }
    void OnBackdropClick() {
        if (!backdrop.alive()) return;
        const PointerEvent& e = backdrop->lastEvent();
        // Both the press and the release must lie outside the card, so a drag that starts on it
        // and ends beside it does not close it.
        if (card.alive() &&
            (card->ContainsScreenPoint(e.pressPosition) || card->ContainsScreenPoint(e.position)))
            return;
        Close();
    }

  private:
    Routine RevealClose() {
        // Real time: the card counts down even while the game behind it is paused.
        const float until = Time::unscaledTime() + delaySec;
        co_await Until([until] { return Time::unscaledTime() >= until; });
        if (closeButton.alive()) closeButton->SetActive(true);
    }
};

// Objects already marked as destroyed are skipped, so a card counts as gone as soon as it is
// closed, even if the world still lists it.
bool AdOnScreen() {
    for (const auto& o : World::Get().objects())
        if (!o->IsDestroyed() && o->name() == kAdObject) return true;
    return false;
}

}  // namespace

// A file that cannot be read yields the default config and a warning. On a value of the wrong
// type, the settings read before it are kept but all cards are dropped, so a half-read list is
// never shown.
HouseAdConfig LoadHouseAdConfig() {
    HouseAdConfig config;
    nlohmann::json doc;
    std::string error;
    if (!ReadJsonFile(Application::AssetDir() + "/ads.json", doc, error)) {
        LogWarning("House ads: " + error);
        return config;
    }
    try {
        TakeJson(doc, "gameId", config.gameId);
        TakeJson(doc, "closeDelaySec", config.closeDelaySec);
        TakeJson(doc, "adFreeMatches", config.adFreeMatches);
        TakeJson(doc, "minSecondsBetweenAds", config.minSecondsBetweenAds);
        for (const auto& c : doc.value("cards", nlohmann::json::array())) {
            HouseAdCard card;
            TakeJson(c, "scene", card.scene);
            TakeJson(c, "title", card.title);
            TakeJson(c, "text", card.text);
            TakeJson(c, "colour", card.colour);
            config.cards.push_back(card);
        }
    } catch (const nlohmann::json::exception& e) {
        LogWarning(std::string("House ads: ads.json: ") + e.what());
        config.cards.clear();
    }
    return config;
}

HouseAdProvider::HouseAdProvider() : HouseAdProvider(LoadHouseAdConfig()) {}

// Starting the clock at construction makes the minimum gap apply to the first ad too: with 60
// seconds configured, none appears in the first 60.
HouseAdProvider::HouseAdProvider(HouseAdConfig config)
    : _config(std::move(config)), _lastShownAt(Time::unscaledTime()) {}

bool HouseAdProvider::OnScreen() const { return AdOnScreen() || closedInFrame == Time::frameCount(); }

// An empty identifier is only worth a warning; the provider still becomes usable.
void HouseAdProvider::Initialize(const std::string& gameId, bool /*testMode*/) {
    if (gameId.empty()) LogWarning("House ads: initialised without a game identifier");
    _initialized = true;
}

// Searches from _next, passing over cards for the current scene or for scenes that do not exist.
// With 3 cards, _next 2 and card 2 unsuitable, i = 1 gives (2 + 1) % 3 = 0. Although const, it
// moves _next to the card found, so IsReady and a following Show agree while the scene stays the
// same. Without cards the loop never runs and the result is null.
const HouseAdCard* HouseAdProvider::NextCard() const {
    const std::string current = SceneManager::GetActiveScene().name;
    for (std::size_t i = 0; i < _config.cards.size(); ++i) {
        const HouseAdCard& card = _config.cards[(_next + i) % _config.cards.size()];
        if (card.scene != current && SceneManager::Exists(card.scene)) {
            _next = (_next + i) % _config.cards.size();
            return &card;
        }
    }
    return nullptr;
}

bool HouseAdProvider::IsReady() const {
    if (!_initialized || AdOnScreen()) return false;
    // With adFreeMatches at 2, ads stay blocked while _matches is 0, 1 or 2 and become possible at
    // 3; zero or less switches this limit off.
    if (_config.adFreeMatches > 0 && _matches <= _config.adFreeMatches) return false;
    if (Time::unscaledTime() - _lastShownAt < _config.minSecondsBetweenAds) return false;
    return NextCard() != nullptr;
}

// Checks again for a card and for one already on screen, but not the match and time limits, which
// the caller gets from IsReady.
void HouseAdProvider::Show() {
    const HouseAdCard* card = NextCard();
    if (!card || AdOnScreen()) return;
    // Moves past the card being shown so the next ad starts with its successor; the list cannot be
    // empty here because a card was found.
    _next = (_next + 1) % _config.cards.size();
    _lastShownAt = Time::unscaledTime();
    // Copied because the button's handler runs long after this call has returned.
    const std::string scene = card->scene;

    GameObject& canvas = MakeCanvas(kAdObject, 60);
    auto& view = canvas.AddComponent<HouseAdCardView>();
    // Has to be set before the view's Start, which begins the countdown with this value.
    view.delaySec = _config.closeDelaySec;
    GameObject& dim = MakeRect(canvas, "Dim", UIAnchor::Stretch, {}, {});
    dim.AddComponent<UIImage>().color = {0.02f, 0.01f, 0.10f, 0.88f};  // the game behind takes no taps
    auto& backdrop = dim.AddComponent<PointerHandler>();
    backdrop.onPointerClick.Add(&view, &HouseAdCardView::OnBackdropClick);
    view.backdrop = &backdrop;

    view.card = MakePanel(canvas, "Card", UIAnchor::Center, {0, 0}, {470, 700}).rect();
    MakeCaption(canvas, "Tag", "Ad: label", UIAnchor::Center, {0, -318}, {240, 28}, 16);
    // Seven bubbles in a zigzag, in colour runs of three, three and one: card colour 5 gives 5, 5,
    // 5, 0, 0, 0, 1.
    for (int i = 0; i < 7; ++i) {
        const float x = -150.0f + 50.0f * static_cast<float>(i);
        const float y = -170.0f + ((i % 2) ? 30.0f : 0.0f);
        MakeImage(canvas, "Bubble" + std::to_string(i), art::BubbleSpriteName((card->colour + i / 3) % 6),
                  UIAnchor::Center, {x, y}, {70, 70});
    }
    auto& title = MakeLabel(canvas, "Title", "", UIAnchor::Center, {0, -40}, {420, 70}, 40, palette::kAccent);
    title.outline = true;
    title.outlineColor = Color::Rgb(150, 70, 20);
    title.wrap = false;
    title.bestFit = true;
    shell::LocalizedText::Set(title, card->title);
    UIText& text = MakeCaption(canvas, "Text", card->text, UIAnchor::Center, {0, 60}, {400, 110}, 24);
    text.bestFit = true;

    Button& play = MakeTextButton(canvas, "PlayNow", "Play now", {0, 200}, {300, 84});
    play.onClick.Add(&view, "play", [scene] { SceneManager::LoadScene(scene); });

    Button& close = MakeSymbolButton(canvas, "Close", "X", "Close", {196, -312}, {60, 60});
    close.onClick.Add(&view, &HouseAdCardView::Close);
    // Hidden until RevealClose activates it, which also keeps Close from acting before the delay
    // is over.
    close.gameObject().SetActive(false);
    view.closeButton = &close.gameObject();

    StateOutput::Emit({{"event", "window"}, {"name", "Ad"}});
}

}  // namespace app
