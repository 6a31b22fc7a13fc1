// The UI shader: flat colour, pictures and signed-distance-field text on canvases. Vertices are
// in world space for world canvases and in window pixels for screen ones; pel_CanvasToClip takes
// them to the view (through the camera, or straight onto the window). Colours are display colours,
// as every shader writes them.

uniform mat4 pel_CanvasToClip = mat4(1.0);
uniform sampler2D _Picture;
uniform sampler2D _Atlas;

PEL_VARYING vec2 vUv;
PEL_VARYING vec4 vColor;
// x: 0 flat, 1 picture, 2 text; y: how much thicker a faked bold glyph is drawn.
PEL_VARYING vec2 vMode;

#pragma vertex
layout(location = 0) in vec3 pel_Position;
layout(location = 1) in vec2 pel_Uv;
layout(location = 2) in vec4 pel_Color;
layout(location = 3) in vec2 pel_Mode;

void main()
{
    vUv = pel_Uv;
    vColor = pel_Color;
    vMode = pel_Mode;
    gl_Position = pel_CanvasToClip * vec4(pel_Position, 1.0);
}

#pragma fragment
out vec4 fragColor;

void main()
{
    vec4 c = vColor;
    if (vMode.x > 1.5) {
        // 0.5 is the outline; the smoothing width follows the screen-space rate of change, so
        // edges stay one pixel soft however near or far the canvas is.
        float d = texture(_Atlas, vUv).r + vMode.y;
        float w = max(fwidth(d) * 0.7, 1e-4);
        c.a *= smoothstep(0.5 - w, 0.5 + w, d);
    } else if (vMode.x > 0.5) {
        // Pictures are sRGB textures: sampled linear, shown as display colour.
        vec4 t = texture(_Picture, vUv);
        c *= vec4(pow(t.rgb, vec3(1.0 / 2.2)), t.a);
    }
    if (c.a <= 0.0) discard;
    fragColor = c;
}
