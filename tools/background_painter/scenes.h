/*
 * Gives the background scenes one shared signature: a painter to draw on and a random generator
 * for chance details, with nothing returned. Any of them can therefore be held in the same table
 * of function pointers. The generator comes by reference, so numbers a scene takes from it move
 * the caller's copy on. If one generator serves two scenes in a row, the second starts where the
 * first stopped, and their order affects the result.
 */
#pragma once

#include <QPainter>
#include <QRandomGenerator>

// One function per shipped background picture; each paints the whole
// 1920 x 1080 canvas with its subject in the middle.
namespace background_painter {

void forestValley(QPainter &p, QRandomGenerator &random);
void podcastStudio(QPainter &p, QRandomGenerator &random);
void warmMinimalist(QPainter &p, QRandomGenerator &random);
void tealLivingRoom(QPainter &p, QRandomGenerator &random);
void litBookshelf(QPainter &p, QRandomGenerator &random);
void neutralPanels(QPainter &p, QRandomGenerator &random);
void neutralLounge(QPainter &p, QRandomGenerator &random);
void cottageDoor(QPainter &p, QRandomGenerator &random);
void flowerGarden(QPainter &p, QRandomGenerator &random);
void gardenPergola(QPainter &p, QRandomGenerator &random);
void frontPorch(QPainter &p, QRandomGenerator &random);
void newsSet(QPainter &p, QRandomGenerator &random);
void busStop(QPainter &p, QRandomGenerator &random);
void softGallery(QPainter &p, QRandomGenerator &random);
void modernLounge(QPainter &p, QRandomGenerator &random);
void classroom(QPainter &p, QRandomGenerator &random);
void library(QPainter &p, QRandomGenerator &random);
void cafeCorner(QPainter &p, QRandomGenerator &random);
void executiveOffice(QPainter &p, QRandomGenerator &random);
void mountainLake(QPainter &p, QRandomGenerator &random);
void navyStage(QPainter &p, QRandomGenerator &random);
void amberPodcast(QPainter &p, QRandomGenerator &random);

}  // namespace background_painter
