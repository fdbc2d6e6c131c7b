// Forward declarations of the widget core, so that its headers include this
// and not each other.
#pragma once

namespace qel {
class Surface;
class DrawObj;
}  // namespace qel

namespace qel::widget {

class WidgetEvent;
class WidgetEventQueue;
class EventCallback;
class EventFunctionCallback;
class CallbackList;
class TimedCallbackTimer;
class SimpleFunctionCallback;
class SimpleFunctionCallback2;
class FunctionCallback;
class EventHandler;
class WidgetBase;
class LayouterObject;
class WidgetOwnedObject;
class PageInterface;
class CameraInterface;
class Environment;
class WidgetAnimation;
class VectorAnimation;
class ScalarAnimation;
class AnimationQueue;
class AnimationEntry;
struct PropertyDescriptor;
struct LayoutRecord;
struct OrientationRecord;
struct DrawObjEntry;

// Records and objects whose content belongs to the environment's input,
// focus and touch bookkeeping, and to the widget's draw objects and sounds.
class InputSource;
class ScreenView;
struct FocusSlot;
class PendingEventList;
struct TouchRay;
struct HitRecord;
struct CaptureEntry;
struct ManipulationRecord;
struct TwoPointerState;
struct WatchEntry;
struct TouchArea;
struct PointerLimits;
struct SoundEntry;
class TextureLoader;

}  // namespace qel::widget
