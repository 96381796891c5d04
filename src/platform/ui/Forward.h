// The node tree's types, declared for headers that only name them.
#pragma once

namespace plat::ui {

class Animator;
class Behaviour;
class Button;
class CanvasGroup;
class Component;
class Fields;
class Image;
struct ImageData;
class InputField;
class LayoutGroup;
class Mask;
class MeshGraphic;
class Node;
struct RectTransform;
class SceneManager;
class ScrollRect;
class Slider;
class Text;
class Toggle;
class Tweens;
class World;

}  // namespace plat::ui
