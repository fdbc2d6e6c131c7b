// Forward declarations of the runtime library's types, for headers that only
// pass them around by pointer or reference. A header includes this instead
// of the type's own header, or of a declaration written by hand.
#pragma once

namespace qel {

// call/
class BoundCall;

// containers/
template <typename T>
class Array;
class CallbackArray;
template <typename T>
class LinkedList;
class PropertyElement;
class PropertyList;
class PropertyStore;

// hash/
class Sha1;
struct Sha1Context;

// heap/
class Allocator;
class GlobalHeap;
class HeapAllocator;
class HeapAllocatorRegistry;
class HeapCore;
class HeapThreadCache;
struct HeapAllocatorOptions;
struct HeapThreadSlots;

// input/
class AltDragSpeedTracker;
class BtRemote;
class DragSpeedTracker;
class DragTracker;
class InputListener;
class InputListenerList;
class InputManager;
class InputSnapshot;
class MotionSensor;
class Pad;
class TouchPanel;
struct InputManagerParams;
struct InputRecord;
struct MotionState;
struct PadState;
struct TouchEvent;
struct TouchHistory;

// job/
class Job;
class JobQueue;
class JobSlots;
class JobThread;
struct JobQueueOptions;

// maths/
class Rect;
struct Bounds4;
struct Color4;
struct Matrix4;
struct Quaternion;
struct Vector2;
struct Vector4;

// memory/
class ConstMemBufferView;
class HeapMemBuffer;
class MemBuffer;
class MemBufferView;
class RefCounted;
template <typename T>
class RefPtr;
template <typename T>
class SharedRef;
template <typename T>
class WeakRef;

// string/
class CharConv;
class LazyWideText;
class String;
class WString;

// sync/
class Cond;
class Mutex;
class RecursiveMutex;
class RwLock;
class Semaphore;

// thread/
class MainThreadCallQueue;
class MainThreadSyncCall;
class Thread;
struct ThreadOptions;

// time/
class FrameCounter;
struct DateTime;

// timer/
class CurveTimer;
class FrameTimer;
class Timer;
class TimerList;
class TimerListener;
class TwoCurveTimer;

// The library's own folder.
class ModuleManager;
class RuntimeCache;
class SystemHooks;

}  // namespace qel
