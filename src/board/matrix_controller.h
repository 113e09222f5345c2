#pragma once
// The scene's board controller: board size and geometry, the matrix built from the scene by point
// queries, and the timed routines of pop resolution and settling.
#include <vector>

#include "board/board_snap.h"
#include "board/bubble_behaviour.h"
#include "board/type_repositions.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace bubbles {

class MatrixController : public platform::Component {
  public:
    static inline platform::Ref<MatrixController> Instance;

    // The gun game's bottom border (an IBoardBottomBorder), found when the scene starts; may be absent.
    platform::Ref<platform::Component> _endGameBottomBorder;
    int _rows = 0;
    int _columns = 0;
    float _startX = 0.0f;
    float _startY = 0.0f;
    float _offsetX = 1.0f;
    float _offsetY = 1.0f;
    // Shooter scenes measure their row count from the scene.
    bool GunGame = false;

    int Rows() const { return _rows; }
    int Columns() const { return _columns; }

    void Awake() override;
    void Start() override;

    // ---- set-up and scene mapping ----
    void SetStaticValue();
    // The "EndGame" marker's layer: the board's own point queries find it, a flying bubble's contact
    // probe looks past it (it marks a row, it is no wall).
    static constexpr int kEndMarkerLayer = 2;
    // Rows = probes from the top-left cell centre downwards until one lies on the "EndGame" object (max 20).
    void AutoSize();
    bool RayCastEndGame(float startX, float startY) const;
    // Appends Rows rows of Columns empty cells.
    void GenerateMatrix();
    // First bubble whose body covers the point; nothing if none.
    BubbleRef RaycasterMatrix(float startX, float startY) const;
    // Re-reads every cell from the scene.
    void RaycastAllObjects();
    platform::Routine RaycastStart();
    platform::Routine reycastEnumerator();
    void RaycastAllGameObjectsInNextFrame();
    // Shifts the matrix one row down (every row, the bottom one included) and reads row 0 from the scene.
    void AddNewRows();
    platform::Routine addNewRowsEnumerator();
    void AddNewRowsInNextFrame();
    // Whether a snapped cell would hang on something.
    bool CheckNeighbor(platform::Vec2Int MatrixPosition) const;
    // False inside the board; outside it tells the bottom border and returns true.
    bool checkEndGame(platform::Vec2Int MatrixPosition);
    // Empties the bubble's cell if the matrix still holds it.
    void DestroyObject(const BubbleRef& bubble);

    // ---- snapping (the gun game; board_snap.cpp) ----
    BoardGeometry Geometry() const;
    // World centre of the cell behaviour is to occupy when resting at pos. A cell outside the board ends
    // the match (through checkEndGame); a point is returned all the same.
    platform::Vec2 AutoPosition(platform::Vec2 pos, const BubbleRef& behaviour);
    // The same, with the chosen cell (outside means the cell above the choice was returned).
    platform::Vec2 AutoPosition(platform::Vec2 pos, const BubbleRef& behaviour, platform::Vec2Int& cell,
                                bool& outside);
    // Stores bubble in cell (inside the board), taking it out of any other cell first.
    void PlaceInCell(const BubbleRef& bubble, platform::Vec2Int cell);

    // ---- selection and resolution ----
    // Selects bubble's group when it has at least minCountInGroup members; otherwise nothing changes.
    void CheckSelectedGroup(const BubbleRef& bubble, int minCountInGroup);
    platform::Routine CheckSelectedGroupInNextFrameEnumerator(BubbleRef bubble, int minCountInGroup);
    void checkLeftGroupCorutine(std::vector<platform::Vec2Int> positions, TypeRepositions type);
    // Pass A: close empty columns in the popped rows.
    platform::Routine checkLeftGroupIEnumerator(std::vector<platform::Vec2Int> positions,
                                                TypeRepositions type);
    // Pass B: gravity over the whole board.
    platform::Routine checkFreeGrouInTapGame(TypeRepositions type);
    // Pass C: close empty columns in every row, then wait for the board to settle.
    platform::Routine checkLeftGroupIEnumerator(TypeRepositions type);

    // ---- settling ----
    // Stores a new bubble in the lowest free cell of its column and counts its move.
    void AddNewBubbleTaps(const BubbleRef& NewBubble);
    void CheckEndMove();
    // Sets EndMoveAllBubble once nothing moves and no column-closing chain is between its passes.
    platform::Routine endMoveAllBubbleEnumerator();

  private:
    static bool CountIsZero();
    // Starts the moves of one pass through the scene's motion starter.
    static void StartPassMotion(const std::vector<BubbleRef>& bubbles,
                                const std::vector<platform::Vec2>& targets, TypeRepositions type,
                                bool columnOrdering);
    // Shifts every occupied cell of the given rows towards the higher columns by the empty columns past it.
    static void CloseEmptyColumns(const std::vector<int>& rows, TypeRepositions type);
};

}  // namespace bubbles
