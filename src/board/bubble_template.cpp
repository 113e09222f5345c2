#include "board/bubble_template.h"

#include "board/bubble_simple.h"
#include "board/bubble_sprite_animation.h"
#include "board/bubble_visual_container.h"
#include "platform/collider2d.h"
#include "platform/rigidbody2d.h"
#include "platform/sprite_renderer.h"
#include "platform/world.h"

namespace bubbles {

platform::Template MakeBubbleTemplate(BubbleTemplateDef def) {
    return [def](platform::GameObject& o) {
        o.SetName("Bubble");
        o.SetTag("Bubble");
        auto& bubble = o.AddComponent<BubbleSimple>();
        bubble.BubbleGroup = def.kind;
        o.AddComponent<platform::Rigidbody2D>(platform::RigidbodyType2D::Static);
        auto& collider = o.AddComponent<platform::CircleCollider2D>(def.colliderRadius);
        // A resting board bubble is a trigger; only the shooter's flying bubble is solid.
        collider.SetTrigger(true);

        platform::World& world = o.world();
        platform::GameObject& visual = world.CreateObject("Visual", &o);
        // Pictures are drawn one world unit across; the visual child scales them to the cell.
        visual.SetLocalScale({def.pictureSize, def.pictureSize});
        auto& container = visual.AddComponent<BubbleVisualContainer>();

        platform::GameObject& highlight = world.CreateObject("Highlight", &visual);
        // Over the bubble: the ring has a clear centre, so the figure stays visible through it.
        auto& glow = highlight.AddComponent<platform::SpriteRenderer>(def.highlight, def.sortingOrder + 2);
        glow.color = def.highlightStart;
        // The selection's breathing may be shown at a lower rate, so a pondering player costs little.
        glow.ambient = true;

        platform::GameObject& body = world.CreateObject("Body", &visual);
        body.AddComponent<platform::SpriteRenderer>(def.body, def.sortingOrder);
        auto& bodyAnim = body.AddComponent<BubbleSpriteAnimation>();
        bodyAnim.FPS = def.popFps;
        bodyAnim.seqBoom = def.bodyPop;

        platform::GameObject& figure = world.CreateObject("Figure", &visual);
        figure.AddComponent<platform::SpriteRenderer>(nullptr, def.sortingOrder + 1);
        auto& figureAnim = figure.AddComponent<BubbleSpriteAnimation>();
        figureAnim.FPS = def.popFps;
        figureAnim.seqBoom = def.figurePop;

        container.SequenceBubble = &bodyAnim;
        container.SequenceCreature = &figureAnim;
        container.SpriteForSelect = &glow;
        bubble.visualContainer = &container;
    };
}

}  // namespace bubbles
