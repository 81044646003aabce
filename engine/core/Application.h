// The application base: exactly one instance per process, made the process-wide application when
// constructed. The platform asks it for GL context attributes, then calls the launch handler once,
// and reports background and foreground.
#pragma once

#include <string>

namespace engine {

class Application {
  public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    void setAnimationInterval(double seconds);
    std::string getCurrentLanguageCode() const;
};

// Defined by the game: called once when the module is loaded (the native init hook).
void native_app_init(void* jniEnv);

}  // namespace engine
