// The UI shader: flat colour, pictures and signed-distance-field text on canvases. Vertices are
// in world space for world canvases and in window pixels for screen ones; pel_CanvasToClip takes
// them to the view (through the camera, or straight onto the window). Colours are display colours,
// as every shader writes them.

uniform mat4 pel_CanvasToClip = mat4(1.0);
// The pictures and glyph atlases of one draw; each quad names its slot.
uniform sampler2D _Slot0;
uniform sampler2D _Slot1;
uniform sampler2D _Slot2;
uniform sampler2D _Slot3;
uniform sampler2D _Slot4;
uniform sampler2D _Slot5;
uniform sampler2D _Slot6;
uniform sampler2D _Slot7;

PEL_VARYING vec2 vUv;
PEL_VARYING vec4 vColor;
// x: 0 flat, 1 picture, 2 text; y: how much thicker a faked bold glyph is drawn; z: the slot.
PEL_VARYING vec3 vMode;

#pragma vertex
layout(location = 0) in vec3 pel_Position;
layout(location = 1) in vec2 pel_Uv;
layout(location = 2) in vec4 pel_Color;
layout(location = 3) in vec3 pel_Mode;

void main()
{
    vUv = pel_Uv;
    vColor = pel_Color;
    vMode = pel_Mode;
    gl_Position = pel_CanvasToClip * vec4(pel_Position, 1.0);
}

#pragma fragment
out vec4 fragColor;

// Derivatives taken before the choice, so every slot filters as texture() would.
vec4 sampleSlot(int slot, vec2 uv, vec2 dx, vec2 dy)
{
    switch (slot) {
    case 0: return textureGrad(_Slot0, uv, dx, dy);
    case 1: return textureGrad(_Slot1, uv, dx, dy);
    case 2: return textureGrad(_Slot2, uv, dx, dy);
    case 3: return textureGrad(_Slot3, uv, dx, dy);
    case 4: return textureGrad(_Slot4, uv, dx, dy);
    case 5: return textureGrad(_Slot5, uv, dx, dy);
    case 6: return textureGrad(_Slot6, uv, dx, dy);
    default: return textureGrad(_Slot7, uv, dx, dy);
    }
}

void main()
{
    vec4 c = vColor;
    vec4 t = sampleSlot(int(vMode.z + 0.5), vUv, dFdx(vUv), dFdy(vUv));
    // 0.5 is the outline; the smoothing width follows the screen-space rate of change, so edges
    // stay one pixel soft however near or far the canvas is.
    float d = t.r + vMode.y;
    float w = max(fwidth(d) * 0.7, 1e-4);
    if (vMode.x > 1.5) {
        c.a *= smoothstep(0.5 - w, 0.5 + w, d);
    } else if (vMode.x > 0.5) {
        // Pictures are sRGB textures: sampled linear, shown as display colour.
        c *= vec4(pow(t.rgb, vec3(1.0 / 2.2)), t.a);
    }
    if (c.a <= 0.0) discard;
    fragColor = c;
}
