// The process-wide application instance.
#include "engine/core/Application.h"

#include "engine/core/Director.h"
#include "engine/platform/Language.h"

namespace engine {
namespace {
// Keeps a plain, non-owning pointer to the application object, set by construction, and passes
// interval and language requests straight on.
Application* g_application = nullptr;
}

Application::Application() {
    g_application = this;
}
Application::~Application() {
    // Destroying an instance that a later one has displaced leaves the newer pointer alone.
    if (g_application == this) g_application = nullptr;
}
Application* Application::getInstance() {
    return g_application;
}
void Application::setAnimationInterval(double seconds) {
    Director::getInstance()->setAnimationInterval(seconds);
}
std::string Application::getCurrentLanguageCode() const {
    return currentLanguageCode();
}

}  // namespace engine
