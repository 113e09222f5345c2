/*
 * Shows the loading circle at scene start, then runs one routine that polls the static board flag
 * of GridGeneratorOnline before hiding it.
 */
#include "online/hide_load_bubbles_screen.h"

#include "online/grid_generator_online.h"
#include "platform/log.h"

namespace bubbles {

namespace {
void LogReady() {
    platform::Log(std::string("IsReady: ") + (GridGeneratorOnline::IsReady ? "True" : "False"));
}
}  // namespace

void HideLoadBubblesScreen::Start() {
    if (_loadingCircle.alive()) _loadingCircle->SetActive(true);
    StartRoutine(Hide());
}

platform::Routine HideLoadBubblesScreen::Hide() {
    LogReady();
    co_await platform::Wait(2.0f);
    LogReady();
    // A board ready after 0.5 s still waits out the 2 s above; one ready after 5 s keeps the
    // circle until then.
    co_await platform::Until([] { return GridGeneratorOnline::IsReady; });
    if (_loadingCircle.alive()) _loadingCircle->SetActive(false);
    platform::Log("HideCircle");
}

}  // namespace bubbles
